#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Ref.h"
#include "src/framework/ui/OptionPopupData.h"
#include "src/framework/ui/UIPageAnimator.h"

namespace ui {
class ComponentRegistry;
class Button;
class TextLabel;
}  // namespace ui

namespace game {

// The yes/no dialog (UIPageType::OptionsPopup). Its open data is an OptionPopupData, or a
// std::shared_ptr<OptionPopupData> for derived records. Each showing takes one answer.
class OptionsPopup : public UIPageAnimator {
 public:
  // The template kind: its type name and the fields a template wires.
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);
  static constexpr const char* kDefaultYesKey = "^text_yeah!";
  static constexpr const char* kDefaultNoKey = "^text_close";

  OptionsPopup();

  // Template wiring.
  engine::Ref<ui::TextLabel> _titleText;
  engine::Ref<ui::TextLabel> _explanationText;
  engine::Ref<ui::TextLabel> _yesBtnDescription;
  engine::Ref<ui::TextLabel> _noBtnDescription;
  engine::Ref<ui::Button> _yesButton;
  engine::Ref<ui::Button> _noButton;

  static void Open(const std::string& title, const std::string& note, const std::string& yesBtnText,
                   const std::string& noBtnText, std::function<void()> Confirm,
                   std::function<void()> Cancel, bool enableBgClick);

  void OnYesButtonPressed();
  void OnNoButtonPressed();

 protected:
  void OnInit() override;
  void OnOpen(const std::any& data) override;
  void OnClose() override;
  bool CanCloseFromBackground() override { return _enableBackgroundClick; }

 private:
  void Answer(const std::vector<std::function<void()>>& actions);

  std::vector<std::function<void()>> _yesButtonEvent;
  std::vector<std::function<void()>> _noButtonEvent;
  bool _enableBackgroundClick = false;
  bool m_answered = false;
};

}  // namespace game
