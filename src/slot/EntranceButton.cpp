/*
 * Provides the shared behaviour of entrance buttons, with subclasses supplying OpenEntrance and,
 * if needed, OnInit and OnUpdate. Awake binds the click, which opens the entrance and then plays
 * the sound. ShowEntrance and HideEntrance switch the object and the per-frame updates together,
 * while the hint and its pulse are controlled separately by SetHintActive.
 */
#include "src/slot/EntranceButton.h"

#include "platform/tween/Shortcuts.h"
#include "platform/ui/RectTransform.h"
#include "src/framework/AudioModule.h"
#include "src/framework/Enums.h"
#include "src/framework/GameCore.h"
#include "src/framework/GameUtility.h"

namespace game {

void EntranceButton::Awake() {
  // Guards against a second listener if Awake runs again; OnInit below still runs each time.
  if (!m_bound) {
    m_bound = true;
    if (ui::Button* button = m_button.Get())
      m_clickId = button->onClick.Add(*this, [this] { OnClicked(); });
  }
  OnInit();
}

void EntranceButton::OnDestroy() {
  if (ui::Button* button = m_button.Get())
    button->onClick.Remove(m_clickId);
}

void EntranceButton::OnClicked() {
  OpenEntrance();
  if (AudioModule* audio = GameCore::Audio())
    audio->PlaySFX(Enums::AudioClip::ButtonClick);
}

void EntranceButton::Update() {
  if (m_isFocus)
    OnUpdate();
}

void EntranceButton::ShowEntrance() {
  GetGameObject().SetActive(true);
  m_isFocus = true;
}

void EntranceButton::HideEntrance() {
  m_isFocus = false;
  GetGameObject().SetActive(false);
}

bool EntranceButton::HintShown() const {
  const engine::GameObject* hint = _hint.Get();
  return hint != nullptr && hint->ActiveSelf();
}

// The pulse is kept across hiding: a hidden button does not draw it, and showing the
// button again shows it still pulsing.
void EntranceButton::SetHintActive(bool isActive) {
  GameUtility::SetObjectActive(_hint, isActive);
  if (isActive) {
    // Showing an already shown hint keeps the running pulse instead of stacking another punch on
    // the same scale.
    if (_imagePunch.IsValid())
      return;
    _imagePunch =
        tween::DoPunchScale(ui::RectOf(GetGameObject()), _scaleSize, _duration, _vibrate, 1.0f);
    _imagePunch.SetLoops(-1);
    _imagePunch.SetLink(*this);
    return;
  }
  if (!_imagePunch.IsValid())
    return;
  _imagePunch.Pause();
  _imagePunch.Kill(false);
  // The empty handle makes IsPulsing false and lets the next SetHintActive(true) start a new
  // pulse.
  _imagePunch = tween::Tween();
}

}  // namespace game
