#include "src/framework/AudioModule.h"

#include "platform/engine/Log.h"
#include "src/framework/GameFramework.h"

namespace game {

AudioModule::AudioModule() : m_audioComponent(GameFramework::GetComponent<AudioComponent>()) {
  // The module never looks again, so a missing component means a silent run.
  if (!m_audioComponent)
    engine::Log::Error("AudioModule: no AudioComponent is registered; the game has no sound");
}

AudioModule::~AudioModule() = default;

audio::AudioSource* AudioModule::SFXAudioSource() const {
  auto* component = m_audioComponent.Get();
  return component ? component->SFXSource() : nullptr;
}

audio::AudioSource* AudioModule::BGMAudioSource() const {
  auto* component = m_audioComponent.Get();
  return component ? component->BGMSource() : nullptr;
}

bool AudioModule::HasLoadedAllClips() const {
  // Without a component there is nothing to wait for: start-up goes on, silently.
  auto* component = m_audioComponent.Get();
  return !component || component->HasLoadedAllClip();
}

void AudioModule::LoadAllAudioResource() {
  if (auto* component = m_audioComponent.Get())
    component->LoadAllAudioFile();
}

void AudioModule::PlaySFX(Enums::AudioClip type, bool isLoop) {
  if (auto* component = m_audioComponent.Get())
    component->PlaySFX(type, isLoop);
}

void AudioModule::PlayBGM(Enums::AudioClip type) {
  if (auto* component = m_audioComponent.Get())
    component->PlayBGM(type);
}

void AudioModule::StopSFX() {
  if (auto* component = m_audioComponent.Get())
    component->StopSFX();
}

}  // namespace game
