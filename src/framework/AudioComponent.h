#pragma once

#include <array>
#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "src/framework/BaseComponent.h"
#include "src/framework/Enums.h"
#include "src/framework/LoadAssetCallbacks.h"

namespace game {

// The "Init" scene's two audio sources (effects and music) and the loaded clips, found by
// AudioModule through the registry. The scene builder sets the folder and the sources.
class AudioComponent : public BaseComponent {
 public:
  static constexpr size_t kClipCount = 14;

  std::string m_audioFolderPath = "Audio";
  std::shared_ptr<audio::AudioSource> m_sfxAudioSource;
  std::shared_ptr<audio::AudioSource> m_bgmAudioSource;

  audio::AudioSource* SFXSource() const { return m_sfxAudioSource.get(); }
  audio::AudioSource* BGMSource() const { return m_bgmAudioSource.get(); }
  bool HasLoadedAllClip() const { return m_loadedClipCount == static_cast<int>(kClipCount); }
  const std::shared_ptr<const audio::AudioClip>& ClipOf(Enums::AudioClip type) const;

  // Starts the 14 loads from the built-in resources; only the first call does anything, so
  // the count can reach 14 exactly once.
  void LoadAllAudioFile();
  // Layered over what the source plays; plays once whatever the loop flag says (the flag
  // only concerns a clip the source plays as its own).
  void PlaySFX(Enums::AudioClip type, bool isLoop);
  void PlayBGM(Enums::AudioClip type);
  void StopSFX();

 protected:
  void Awake() override;

 private:
  void OnLoadedAsset(const std::shared_ptr<assets::Asset>& asset, const std::any& userData);
  void OnLoadedAssetFailed();

  std::shared_ptr<const LoadAssetCallbacks> m_loadedCallbacks;
  std::array<std::shared_ptr<const audio::AudioClip>, kClipCount> m_audioClips;
  int m_loadedClipCount = 0;
  bool m_loadStarted = false;
};

}  // namespace game
