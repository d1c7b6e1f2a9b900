#pragma once

#include <cstdint>

namespace engine {
class Component;
}
namespace ui {
class Image;
}

namespace game {

class RankingData;

// A ranked player's portrait: a "pop" text is a built-in portrait, anything else the social
// picture of the player's social id (other players choose the text, so nothing else is
// fetched). `requestCounter` belongs to `owner`: only the latest request of it is put in,
// since rows are reused for other players.
class RoulettePortrait {
 public:
  static void Show(engine::Component& owner, ui::Image* image, const RankingData& player,
                   uint64_t& requestCounter);
};

}  // namespace game
