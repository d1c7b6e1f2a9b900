/*
 * Drives backend voices for one main clip and a list of one-shots, remembering their ids so that
 * later volume, mute and stop calls reach them. Without a backend, playback calls do nothing.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

namespace audio {

AudioSource::AudioSource(std::shared_ptr<AudioBackend> backend, std::string name)
    : m_backend(std::move(backend)), m_name(std::move(name)) {}

AudioSource::~AudioSource() {
  Stop();
}

void AudioSource::SetVolume(float volume) {
  m_volume = std::clamp(volume, 0.0f, 1.0f);
  ApplyVolume();
}

void AudioSource::SetMute(bool mute) {
  m_mute = mute;
  ApplyVolume();
}

void AudioSource::ApplyVolume() {
  if (!m_backend)
    return;
  if (m_main)
    m_backend->SetVolume(m_main, Effective(1.0f));
  // Each one-shot keeps its own scale, so at volume 0.5 a scale of 0.4 plays at 0.2 and follows
  // later changes.
  for (const auto& voice : m_oneShots)
    m_backend->SetVolume(voice.id, Effective(voice.scale));
}

void AudioSource::ForgetEnded() {
  std::erase_if(m_oneShots, [this](const Voice& voice) { return !m_backend->IsPlaying(voice.id); });
}

void AudioSource::Play() {
  if (!m_backend)
    return;
  // The old voice is stopped first because its id is about to be overwritten and nothing could
  // stop it afterwards.
  if (m_main)
    m_backend->Stop(m_main);
  m_main = m_clip ? m_backend->Start(m_clip, m_loop, Effective(1.0f)) : 0;
}

void AudioSource::Stop() {
  if (!m_backend)
    return;
  if (m_main)
    m_backend->Stop(m_main);
  m_main = 0;
  for (const auto& voice : m_oneShots)
    m_backend->Stop(voice.id);
  m_oneShots.clear();
}

void AudioSource::PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volumeScale) {
  if (!m_backend || !clip)
    return;
  // Ended voices are dropped here, or the list would grow with every sound until Stop.
  ForgetEnded();
  const float scale = std::clamp(volumeScale, 0.0f, 1.0f);
  if (auto id = m_backend->Start(clip, false, Effective(scale)))
    m_oneShots.push_back({id, scale});
}

bool AudioSource::IsPlaying() const {
  if (!m_backend)
    return false;
  if (m_main && m_backend->IsPlaying(m_main))
    return true;
  return std::any_of(m_oneShots.begin(), m_oneShots.end(),
                     [this](const Voice& voice) { return m_backend->IsPlaying(voice.id); });
}

}  // namespace audio
