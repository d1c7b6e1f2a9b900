#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/engine/Ref.h"
#include "src/framework/AudioComponent.h"
#include "src/framework/Enums.h"

namespace game {

// Sound effects and music. Looks up its scene component once, when it is built; without
// one every call does nothing.
class AudioModule {
 public:
  AudioModule();
  ~AudioModule();
  AudioModule(const AudioModule&) = delete;
  AudioModule& operator=(const AudioModule&) = delete;

  AudioComponent* Component() const { return m_audioComponent.Get(); }

  audio::AudioSource* SFXAudioSource() const;
  audio::AudioSource* BGMAudioSource() const;
  bool HasLoadedAllClips() const;
  void LoadAllAudioResource();
  void PlaySFX(Enums::AudioClip type, bool isLoop = false);
  void PlayBGM(Enums::AudioClip type);
  void StopSFX();

 private:
  engine::Ref<AudioComponent> m_audioComponent;
};

}  // namespace game
