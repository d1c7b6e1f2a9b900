#pragma once

#include <string>

namespace engine {
class Component;
}
namespace ui {
class Image;
}

namespace game {

// Puts the catalogue sprite of an address from the server on an image once it arrives; the
// arrival is bound to `owner` and dropped when a later call names another address first.
class EventSprite {
 public:
  static void Show(engine::Component& owner, ui::Image* image, const std::string& address);
};

}  // namespace game
