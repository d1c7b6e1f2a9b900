#include "src/slot/SpinButton.h"

#include <any>
#include <memory>

#include "platform/engine/Engine.h"
#include "platform/tween/Shortcuts.h"
#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/RectTransform.h"
#include "src/framework/AudioModule.h"
#include "src/framework/Enums.h"
#include "src/framework/Extension.h"
#include "src/framework/GameCore.h"
#include "src/framework/GameUtility.h"
#include "src/framework/UIController.h"
#include "src/framework/ui/OptionPopupData.h"
#include "src/framework/ui/UIModule.h"
#include "src/network/PlayerDataController.h"
#include "src/slot/TabButtonGroup.h"
#include "src/slot/TabPageController.h"

namespace game {

namespace {
constexpr float kPressSeconds = 0.2f;
constexpr float kSlowSeconds = 0.5f;

void PlayClick() {
  if (AudioModule* audio = GameCore::Audio())
    audio->PlaySFX(Enums::AudioClip::ButtonClick);
}
}  // namespace

void SpinButton::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  registry.Declare<SpinButton>("SpinButton")
      .Field("m_moveRange", &SpinButton::m_moveRange)
      .Reference("m_spinText", &SpinButton::m_spinText)
      .Reference("m_spinHoldHint", &SpinButton::m_spinHoldHint);
}

ui::RectTransform* SpinButton::Rect() {
  return &ui::RectOf(GetGameObject());
}

void SpinButton::Start() {
  _spinButtonInitPosY = Rect()->GetAnchoredPosition().y;
}

void SpinButton::OnPointerDown(ui::PointerEventData& /*eventData*/) {
  const bool mayAct = PlayerDataController::EnergyCount() > 0 || _isPress || IsSpining;
  if (!mayAct) {
    OfferShop();
    return;
  }
  if (IsAuto) {
    if (_isPress)
      LeaveAutoMode();  // the running spin still ends normally; no further spin follows
    return;
  }
  if (CanSpin)
    Press();
  // Otherwise a spin runs: the tap is ignored.
}

void SpinButton::OnPointerUp(ui::PointerEventData& /*eventData*/) {
  if (IsAuto || !_isPress)
    return;  // in auto mode the button stays down
  MoveTo(_spinButtonInitPosY, kPressSeconds);
  _isPress = false;
  _pressTime = 0.0f;
}

// The hold counts only until auto mode begins; from then on any frame on which the slot
// allows a spin starts one. The slot sets CanSpin and starts its next spin in one step, so
// this rule never starts a second spin beside the slot's own chaining.
void SpinButton::Update() {
  if (_isPress && !IsAuto)
    _pressTime += engine::Engine::Current().GetTime().DeltaTime();
  if (_pressTime < kAutoHoldSeconds)
    return;
  if (!IsAuto) {
    IsAuto = true;
    MoveTo(_spinButtonInitPosY - m_moveRange, kSlowSeconds);
    SetCaptions(kAutoSpinKey, kAutoSpinHintKey);
  }
  if (CanSpin && SpinAction)
    SpinAction();
}

void SpinButton::CancelAutoSpin() {
  if (IsAuto && _isPress)
    LeaveAutoMode();
}

void SpinButton::CallMoveAnimatiton() {
  ui::RectTransform* rect = Rect();
  sequence.Kill(false);
  PlayClick();
  sequence = tween::DoAnchorPosY(*rect, _spinButtonInitPosY - m_moveRange, kPressSeconds);
  sequence.SetLink(*this);
  engine::Ref<SpinButton> self(this);
  sequence.OnComplete([self] {
    if (SpinButton* button = self.Get())
      button->MoveTo(button->_spinButtonInitPosY, kPressSeconds);
  });
}

void SpinButton::Press() {
  _isPress = true;
  PlayClick();
  MoveTo(_spinButtonInitPosY - m_moveRange, kPressSeconds);
  if (SpinAction)
    SpinAction();
}

void SpinButton::LeaveAutoMode() {
  _isPress = false;
  MoveTo(_spinButtonInitPosY, kSlowSeconds);
  _pressTime = 0.0f;
  IsAuto = false;
  SetCaptions(kSpinKey, kSpinHintKey);
}

void SpinButton::OfferShop() {
  sequence.Kill(false);
  sequence = tween::DoAnchorPosY(*Rect(), _spinButtonInitPosY - m_moveRange, kSlowSeconds);
  sequence.SetEase(m_unableSpinCurve);
  sequence.SetLink(*this);

  OptionPopupData data;
  data.TitleKey = "^text_warning!";
  data.ExplanationKey = "^text_you_have_no_more_spins";
  data.YesDescriptionKey = GameUtility::FetchSystemParamInBool(Enums::SystemParam::IAPEnable)
                               ? "^text_shop"
                               : "^text_yes";
  data.NoDescriptionKey = "^text_close";
  // With the shop off its tab button has no action, so "yes" only closes the dialog.
  data.ComfirmAction = [] {
    if (UIController* controller = UIController::Instance()) {
      if (TabButtonGroup* bar = controller->TabBtnGroup())
        bar->TriggerSpecificButton(TabPageController::kShopTab);
    }
  };
  data.EnableBackgroundClick = false;
  if (UIModule* pages = GameCore::UI())
    pages->OpenUI(UIPageType::OptionsPopup, std::move(data), true, UIPauseMode::Hide);
}

// The latest movement decides where the button rests.
void SpinButton::MoveTo(float y, float duration) {
  sequence.Kill(false);
  sequence = tween::DoAnchorPosY(*Rect(), y, duration);
  sequence.SetLink(*this);
}

void SpinButton::SetCaptions(const char* captionKey, const char* hintKey) {
  Extension::SetKey(m_spinText.Get(), captionKey);
  Extension::SetKey(m_spinHoldHint.Get(), hintKey);
}

}  // namespace game
