#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace audio {

// The voices of one audio device and their mixing into its buffers. Every voice plays samples
// already in the device's format (16-bit, interleaved) once or looping, at a volume of
// 0..kMaxVolume; each sample is scaled, added and clipped to 16 bits, as SDL mixes. Not
// thread-safe: the device's owner locks around every call.
class VoiceMixer {
 public:
  using VoiceId = AudioBackend::VoiceId;
  using Samples = std::shared_ptr<const std::vector<int16_t>>;
  static constexpr int kMaxVolume = 128;

  explicit VoiceMixer(int voices);

  int Voices() const { return static_cast<int>(m_slots.size()); }
  // The first slot not playing takes the sound; 0 when every slot plays or there is nothing
  // to play.
  VoiceId Start(Samples samples, bool loop, int volume);
  void Stop(VoiceId voice);
  void SetVolume(VoiceId voice, int volume);
  // A muted voice plays on at volume 0.
  bool IsPlaying(VoiceId voice) const;
  // Mixes every playing voice into `out` on top of what it holds; a voice that reaches its
  // end stops there unless it loops.
  void Mix(std::span<int16_t> out);
  // Drops the samples of ended voices, so the device's thread never frees them.
  void ReleaseEnded();

 private:
  struct Slot {
    VoiceId id = 0;
    Samples samples;
    size_t next = 0;
    bool loop = false;
    bool playing = false;
    int volume = 0;
  };

  Slot* Find(VoiceId voice);
  const Slot* Find(VoiceId voice) const;
  static void MixInto(Slot& slot, std::span<int16_t> out);

  std::vector<Slot> m_slots;
  VoiceId m_lastId = 0;
};

}  // namespace audio
