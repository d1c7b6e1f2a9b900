/*
 * Slides a switch handle between two mirrored positions and mutes or unmutes one audio source when
 * a slide ends. Awake records both positions from the handle's placement, which Start then uses,
 * and FixedUpdate drives the slide while one is running.
 */
#include "src/framework/ui/AudioToggle.h"

#include "platform/audio/AudioSource.h"
#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace game {

void AudioToggle::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  registry.Declare<AudioToggle>("AudioToggle")
      .Reference("_toggleBgImage", &AudioToggle::_toggleBgImage)
      .Reference("_toggle", &AudioToggle::_toggle)
      .Reference("_handle", &AudioToggle::_handle)
      .Field("_speed", &AudioToggle::_speed);
}

// The handle as placed marks the on side; off is its mirror.
void AudioToggle::Awake() {
  isOn = true;
  if (engine::GameObject* handle = _handle.Get()) {
    // A handle placed at x = 40 gives 40 for on and -40 for off.
    _onPosX = ui::RectOf(*handle).GetLocalPosition().x;
    _offPosX = -_onPosX;
  }
}

void AudioToggle::Start() {
  ShowState();
  if (engine::GameObject* handle = _handle.Get()) {
    ui::RectTransform& rect = ui::RectOf(*handle);
    rect.SetLocalPosition({isOn ? _offPosX : _onPosX, rect.GetLocalPosition().y});
  }
}

void AudioToggle::FixedUpdate() {
  if (IsSwitching())
    Toggle(isOn);
}

void AudioToggle::StopSwitching() {
  // Until the slide's progress passes 1 nothing ends, so the sound keeps its state during the
  // slide.
  if (_lerpTime <= 1.0f)
    return;
  // Taken before the base call, so the mute follows the state the slide started from.
  const bool wasOn = isOn;
  ToggleBase::StopSwitching();
  if (audioSource)
    audioSource->SetMute(wasOn);
}

}  // namespace game
