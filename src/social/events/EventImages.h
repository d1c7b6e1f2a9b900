#pragma once

#include <string>

namespace ui {
class Image;
}

namespace game {

// Sprites named by the server for the timed events' pages.
class EventImages {
 public:
  // Loads the named sprite into the image when it arrives (nothing for an empty name, and
  // nothing once the image is gone).
  static void Load(ui::Image* image, const std::string& spriteName);
};

}  // namespace game
