#pragma once

#include <functional>
#include <string>

namespace game {

// Open data of the yes/no dialog; either action may be absent. Derived records (the
// shop's purchase dialog) are opened the same way.
class OptionPopupData {
 public:
  virtual ~OptionPopupData() = default;

  std::string TitleKey;
  std::string ExplanationKey;
  std::string YesDescriptionKey;
  std::string NoDescriptionKey;
  std::function<void()> ComfirmAction;
  std::function<void()> CancelAction;
  bool EnableBackgroundClick = false;
};

}  // namespace game
