/*
 * Shows a popup whose art and button action both come from the opener's RoulettePopupData. OnOpen
 * loads the two images and stores the action, and OnConfirmClicked runs it; the popup does not
 * close itself on a click, so closing is up to that action.
 */
#include "src/social/events/RoulettePopupUI.h"

#include "platform/ui/Button.h"
#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/Image.h"
#include "src/framework/AudioModule.h"
#include "src/framework/Enums.h"
#include "src/framework/GameCore.h"
#include "src/framework/GameUtility.h"
#include "src/framework/ui/PageDeclaration.h"
#include "src/social/events/EventImages.h"
#include "src/social/events/RoulettePopupData.h"

namespace game {

RoulettePopupUI::RoulettePopupUI()
    : UIPageAnimator(UIPageType::RoulettePopupUI, UICloseMode::Hide, UIPauseMode::Hide) {}

void RoulettePopupUI::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  auto declaration = registry.Declare<RoulettePopupUI>("RoulettePopupUI");
  PageDeclaration::Settings(declaration);
  declaration.Reference("m_titleImage", &RoulettePopupUI::m_titleImage)
      .Reference("m_bgImage", &RoulettePopupUI::m_bgImage)
      .Reference("m_closeBtn", &RoulettePopupUI::m_closeBtn);
}

void RoulettePopupUI::OnInit() {
  UIPageAnimator::OnInit();
  if (ui::Button* button = m_closeBtn.Get())
    button->onClick.Add(this, [this] { OnConfirmClicked(); });
}

void RoulettePopupUI::OnOpen(const std::any& data) {
  UIPageAnimator::OnOpen(data);
  // The pointer form of any_cast gives null for data of another type instead of throwing.
  const auto* popup = std::any_cast<RoulettePopupData>(&data);
  if (popup == nullptr) {
    // Drops an action kept from an earlier opening, so that a click cannot run it for data that
    // was refused.
    OnClickedClose = nullptr;
    CloseUI();
    return;
  }
  EventImages::Load(m_bgImage.Get(), popup->BackgroundImageString);
  EventImages::Load(m_titleImage.Get(), GameUtility::DecodeImageKey(popup->TitleKey));
  OnClickedClose = popup->OnClickConfirm;
}

void RoulettePopupUI::OnConfirmClicked() {
  if (AudioModule* audio = GameCore::Audio())
    audio->PlaySFX(Enums::AudioClip::ButtonClick);
  // With no action set, a click only plays its sound.
  if (OnClickedClose) {
    auto action = OnClickedClose;  // the action closes this page, which may clear the field
    action();
  }
}

}  // namespace game
