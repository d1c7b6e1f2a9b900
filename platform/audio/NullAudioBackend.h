#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace audio {

// Plays nothing and records everything, for tests and headless runs. A voice that does not
// loop ends when its clip's length has passed on the clock (the engine's unscaled time by
// default).
class NullAudioBackend : public AudioBackend {
 public:
  struct Entry {
    enum class Kind { Start, Stop, Volume } kind;
    VoiceId voice;
    std::string clip;
    bool loop;
    float volume;
    double atMs;
  };

  explicit NullAudioBackend(std::function<double()> nowMs = {});

  VoiceId Start(const std::shared_ptr<const AudioClip>& clip, bool loop, float volume) override;
  void Stop(VoiceId voice) override;
  void SetVolume(VoiceId voice, float volume) override;
  bool IsPlaying(VoiceId voice) const override;

  const std::vector<Entry>& Entries() const { return m_entries; }
  void ClearEntries() { m_entries.clear(); }
  // Clip names of the voices playing now, in start order; `audibleOnly` leaves out muted ones.
  std::vector<std::string> PlayingClips(bool audibleOnly = false) const;

 private:
  struct Voice {
    std::string clip;
    bool loop;
    float volume;
    double startMs;
    double lengthMs;
  };
  double Now() const;
  bool Running(const Voice& voice) const;

  std::function<double()> m_now;
  std::map<VoiceId, Voice> m_voices;
  std::vector<Entry> m_entries;
  VoiceId m_lastId = 0;
};

}  // namespace audio
