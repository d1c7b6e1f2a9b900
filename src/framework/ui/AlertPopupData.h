#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Ref.h"

namespace ui {
class Button;
}

namespace game {

// Open data of the message box. An absent list leaves its area hidden; an empty one shows
// the area with no rows.
class AlertPopupData {
 public:
  enum class AlertPopupType : int32_t { Simple = 0, WithItemAndInfo = 1, CustomButtons = 2 };

  std::string TitleKey;
  std::string ExplanationKey;
  std::string YesDescriptionKey;
  std::optional<std::vector<std::string>> InfoKeys;
  std::optional<std::vector<std::string>> ItemImageKeys;
  std::vector<std::string> ItemAmount;
  std::function<void()> ConfirmAction;
  std::function<void()> CancelAction;
  engine::Ref<ui::Button> ReplacedConfirmButton;
  AlertPopupType AlertType = AlertPopupType::Simple;
};

}  // namespace game
