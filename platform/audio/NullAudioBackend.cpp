/*
 * Plays no sound but keeps a table of voices and a log of starts, stops and volume changes.
 * Whether a voice is running is worked out from the clock on each query, so ended voices stay in
 * the table until Stop.
 */
#include "platform/audio/NullAudioBackend.h"

#include "platform/engine/Engine.h"

namespace audio {

NullAudioBackend::NullAudioBackend(std::function<double()> nowMs) : m_now(std::move(nowMs)) {}

double NullAudioBackend::Now() const {
  // A supplied clock wins over the engine's; with neither, time stands at 0.
  if (m_now)
    return m_now();
  auto* engine = engine::Engine::TryCurrent();
  return engine ? engine->GetTime().UnscaledMs() : 0.0;
}

bool NullAudioBackend::Running(const Voice& voice) const {
  // A 500 ms clip started at 1000 runs until just before 1500; a looped one runs until stopped.
  return voice.loop || Now() < voice.startMs + voice.lengthMs;
}

AudioBackend::VoiceId NullAudioBackend::Start(const std::shared_ptr<const AudioClip>& clip,
                                              bool loop, float volume) {
  if (!clip)
    return 0;
  const VoiceId id = ++m_lastId;
  m_voices[id] = Voice{clip->Name(), loop, volume, Now(), clip->DurationMs()};
  m_entries.push_back({Entry::Kind::Start, id, clip->Name(), loop, volume, Now()});
  return id;
}

void NullAudioBackend::Stop(VoiceId voice) {
  auto it = m_voices.find(voice);
  if (it == m_voices.end())
    return;
  // Stopping a voice that has already ended removes it without a log entry.
  if (Running(it->second))
    m_entries.push_back(
        {Entry::Kind::Stop, voice, it->second.clip, it->second.loop, it->second.volume, Now()});
  m_voices.erase(it);
}

void NullAudioBackend::SetVolume(VoiceId voice, float volume) {
  auto it = m_voices.find(voice);
  // Setting the same volume again logs nothing.
  if (it == m_voices.end() || it->second.volume == volume)
    return;
  it->second.volume = volume;
  m_entries.push_back(
      {Entry::Kind::Volume, voice, it->second.clip, it->second.loop, volume, Now()});
}

bool NullAudioBackend::IsPlaying(VoiceId voice) const {
  auto it = m_voices.find(voice);
  return it != m_voices.end() && Running(it->second);
}

std::vector<std::string> NullAudioBackend::PlayingClips(bool audibleOnly) const {
  std::vector<std::string> clips;
  for (const auto& [id, voice] : m_voices) {
    if (Running(voice) && (!audibleOnly || voice.volume > 0.0f))
      clips.push_back(voice.clip);
  }
  return clips;
}

}  // namespace audio
