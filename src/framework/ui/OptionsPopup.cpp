/*
 * Runs the yes/no dialog from its open data to its single answer. Open builds a record and hands
 * it to the UI module; OnOpen reads it back, fills the labels and stores the two actions. Either
 * button leads to Answer, which runs the stored actions, plays the click sound and closes the
 * page. The page object is reused between showings, so OnOpen resets the answered flag and OnClose
 * drops the actions.
 */
#include "src/framework/ui/OptionsPopup.h"

#include <exception>
#include <memory>

#include "platform/engine/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/TextLabel.h"
#include "src/framework/AudioModule.h"
#include "src/framework/GameCore.h"
#include "src/framework/ui/PageDeclaration.h"
#include "src/framework/ui/PageText.h"
#include "src/framework/ui/UIModule.h"

namespace game {

namespace {

// std::any matches the exact stored type only, so a derived record has to arrive in a shared
// pointer typed to the base; stored by value it would not be found. An empty shared pointer yields
// null, like an unknown type.
const OptionPopupData* OptionDataOf(const std::any& data) {
  if (const auto* value = std::any_cast<OptionPopupData>(&data))
    return value;
  if (const auto* shared = std::any_cast<std::shared_ptr<OptionPopupData>>(&data))
    return shared->get();
  if (const auto* shared = std::any_cast<std::shared_ptr<const OptionPopupData>>(&data))
    return shared->get();
  return nullptr;
}

}  // namespace

OptionsPopup::OptionsPopup()
    : UIPageAnimator(UIPageType::OptionsPopup, UICloseMode::Hide, UIPauseMode::Hide) {}

void OptionsPopup::Open(const std::string& title, const std::string& note,
                        const std::string& yesBtnText, const std::string& noBtnText,
                        std::function<void()> Confirm, std::function<void()> Cancel,
                        bool enableBgClick) {
  OptionPopupData data;
  data.TitleKey = title;
  data.ExplanationKey = note;
  // Empty button texts are replaced by the default keys here; records opened without this method
  // keep their texts as given.
  data.YesDescriptionKey = yesBtnText.empty() ? kDefaultYesKey : yesBtnText;
  data.NoDescriptionKey = noBtnText.empty() ? kDefaultNoKey : noBtnText;
  data.ComfirmAction = std::move(Confirm);
  data.CancelAction = std::move(Cancel);
  data.EnableBackgroundClick = enableBgClick;
  if (UIModule* module = GameCore::UI())
    module->OpenUI(UIPageType::OptionsPopup, std::move(data), true, UIPauseMode::Hide);
}

void OptionsPopup::OnInit() {
  // Listeners are added here and not in OnOpen, where repeated showings would stack them and one
  // press would call the handler several times.
  if (ui::Button* yes = _yesButton.Get())
    yes->onClick.Add(this, [this] { OnYesButtonPressed(); });
  if (ui::Button* no = _noButton.Get())
    no->onClick.Add(this, [this] { OnNoButtonPressed(); });
  UIPageAnimator::OnInit();
}

void OptionsPopup::OnOpen(const std::any& data) {
  const OptionPopupData* options = OptionDataOf(data);
  // Without a usable record there is nothing to ask, so the page closes itself before any label or
  // action is touched.
  if (options == nullptr) {
    CloseUI();
    return;
  }
  m_answered = false;
  _yesButtonEvent.clear();
  _noButtonEvent.clear();
  PageText::SetKey(_titleText.Get(), options->TitleKey);
  PageText::SetKey(_explanationText.Get(), options->ExplanationKey);
  PageText::SetKey(_yesBtnDescription.Get(), options->YesDescriptionKey);
  PageText::SetKey(_noBtnDescription.Get(), options->NoDescriptionKey);
  // An absent action is left out, because calling an empty std::function throws; the button then
  // just closes the dialog.
  if (options->ComfirmAction)
    _yesButtonEvent.push_back(options->ComfirmAction);
  if (options->CancelAction)
    _noButtonEvent.push_back(options->CancelAction);
  _enableBackgroundClick = options->EnableBackgroundClick;
}

void OptionsPopup::OnClose() {
  // Clearing the actions also releases whatever they captured while the page stays hidden.
  _yesButtonEvent.clear();
  _noButtonEvent.clear();
}

void OptionsPopup::OnYesButtonPressed() {
  Answer(_yesButtonEvent);
}

void OptionsPopup::OnNoButtonPressed() {
  Answer(_noButtonEvent);
}

// A second press during the closing animation would run the answer twice.
void OptionsPopup::Answer(const std::vector<std::function<void()>>& actions) {
  if (m_answered)
    return;
  // Set before the actions run, so a press raised from inside one of them is ignored too.
  m_answered = true;
  // An action may close or reopen this dialog, which clears the member list; the copy keeps the
  // loop and the running action valid.
  const std::vector<std::function<void()>> snapshot = actions;
  for (const auto& action : snapshot) {
    // A standard exception from one action is logged, and the remaining actions, the sound and the
    // closing still follow.
    try {
      action();
    } catch (const std::exception& error) {
      engine::Log::Error(std::string("OptionsPopup: an answer threw: ") + error.what());
    }
  }
  if (AudioModule* audio = GameCore::Audio())
    audio->PlaySFX(Enums::AudioClip::ButtonClick, false);
  CloseUI();
}

void OptionsPopup::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  auto page = registry.Declare<OptionsPopup>("OptionsPopup");
  PageDeclaration::Settings(page);
  page.Reference("_titleText", &OptionsPopup::_titleText)
      .Reference("_explanationText", &OptionsPopup::_explanationText)
      .Reference("_yesBtnDescription", &OptionsPopup::_yesBtnDescription)
      .Reference("_noBtnDescription", &OptionsPopup::_noBtnDescription)
      .Reference("_yesButton", &OptionsPopup::_yesButton)
      .Reference("_noButton", &OptionsPopup::_noButton);
}

}  // namespace game
