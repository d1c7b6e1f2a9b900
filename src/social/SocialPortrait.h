#pragma once

#include <cstdint>
#include <string>

namespace engine {
class Component;
}
namespace ui {
class Image;
}

namespace game {

// The portrait of a player row: cleared, then the picture of `portrait` (a built-in "pop"
// sprite, a social id's picture or an allowed https address; anything else the fallback).
// `requestCounter` belongs to `owner`: only its latest request is put in, since rows are
// reused for other players while pictures are still on their way.
class SocialPortrait {
 public:
  static void Show(engine::Component& owner, ui::Image* image, const std::string& portrait,
                   uint64_t& requestCounter);
};

}  // namespace game
