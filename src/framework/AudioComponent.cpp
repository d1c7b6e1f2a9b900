/*
 * Loads one clip for each index below kClipCount into a fixed array and plays the clips through
 * two sources. Awake registers the component and builds the load callbacks, so it has to run
 * before LoadAllAudioFile can start anything. Each request carries its slot number, which lets
 * answers arrive in any order. Successes and failures raise the same count, so waiting on
 * HasLoadedAllClip ends even when some clips are missing.
 */
#include "src/framework/AudioComponent.h"

#include "platform/assets/ClipAsset.h"
#include "platform/engine/Log.h"
#include "platform/engine/Owner.h"
#include "src/framework/ResourceManager.h"

namespace game {

namespace {

// ClipOf returns a reference, so its "no clip" answer needs an object that outlives the call.
const std::shared_ptr<const audio::AudioClip> kNoClip;

}  // namespace

void AudioComponent::Awake() {
  BaseComponent::Awake();
  // Answers that arrive after the component is gone are dropped.
  const engine::Owner self(this);
  m_loadedCallbacks = std::make_shared<LoadAssetCallbacks>(
      self.Bind([this](const std::string&, const std::shared_ptr<assets::Asset>& asset,
                       const std::any& userData) { OnLoadedAsset(asset, userData); }),
      self.Bind([this](const std::string&, const std::string&, const std::any&,
                       const std::shared_ptr<assets::Asset>&) { OnLoadedAssetFailed(); }));
}

const std::shared_ptr<const audio::AudioClip>& AudioComponent::ClipOf(Enums::AudioClip type) const {
  // A negative value turns into a huge unsigned one, so the single upper bound check covers both
  // ends.
  const auto index = static_cast<size_t>(type);
  return index < kClipCount ? m_audioClips[index] : kNoClip;
}

void AudioComponent::LoadAllAudioFile() {
  if (m_loadStarted)
    return;
  ResourceManager* resources = ResourceManager::Active();
  if (!resources || !m_loadedCallbacks) {
    engine::Log::Error("[Audio] no resource manager to load the clips from");
    return;
  }
  // Set only once the loads can really be issued, so a call that came too early can be repeated.
  m_loadStarted = true;
  for (size_t i = 0; i < kClipCount; ++i) {
    const auto type = static_cast<Enums::AudioClip>(i);
    resources->LoadResourceAsync<assets::ClipAsset>(
        m_audioFolderPath + "/" + std::string(Enums::NameOf(type)), m_loadedCallbacks,
        std::any(static_cast<int32_t>(i)));
  }
}

void AudioComponent::OnLoadedAsset(const std::shared_ptr<assets::Asset>& asset,
                                   const std::any& userData) {
  ++m_loadedClipCount;
  // The cast succeeds only for the exact type stored by LoadAllAudioFile, int32_t; changing one
  // side means changing the other.
  const auto* index = std::any_cast<int32_t>(&userData);
  auto clip = std::dynamic_pointer_cast<assets::ClipAsset>(asset);
  if (!index || *index < 0 || static_cast<size_t>(*index) >= kClipCount || !clip) {
    engine::Log::Warning("[Audio] a loaded clip has no usable slot; it is left out");
    return;
  }
  m_audioClips[static_cast<size_t>(*index)] = clip->Clip();
}

void AudioComponent::OnLoadedAssetFailed() {
  // The slot stays null, but the answer still counts towards completion.
  ++m_loadedClipCount;
}

void AudioComponent::PlaySFX(Enums::AudioClip type, bool isLoop) {
  if (!m_sfxAudioSource)
    return;
  m_sfxAudioSource->PlayOneShot(ClipOf(type));
  m_sfxAudioSource->SetLoop(isLoop);
}

void AudioComponent::PlayBGM(Enums::AudioClip type) {
  if (!m_bgmAudioSource)
    return;
  m_bgmAudioSource->SetClip(ClipOf(type));
  m_bgmAudioSource->Play();
}

void AudioComponent::StopSFX() {
  if (m_sfxAudioSource)
    m_sfxAudioSource->Stop();
}

}  // namespace game
