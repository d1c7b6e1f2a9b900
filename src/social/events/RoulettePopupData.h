#pragma once

#include <functional>
#include <string>

namespace game {

// Open data of the event-over popup.
struct RoulettePopupData {
  std::string TitleKey;  // an Image_key key
  std::string BackgroundImageString;
  std::function<void()> OnClickConfirm;
};

}  // namespace game
