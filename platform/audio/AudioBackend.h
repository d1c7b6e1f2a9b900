#pragma once

#include <cstdint>
#include <memory>

#include "platform/audio/AudioClip.h"

namespace audio {

// Where sources send their sounds: one voice per started clip. A muted voice still plays
// (at volume 0), so unmuting a running music track brings it back in place.
class AudioBackend {
 public:
  using VoiceId = uint64_t;  // 0 is no voice

  virtual ~AudioBackend() = default;

  virtual VoiceId Start(const std::shared_ptr<const AudioClip>& clip, bool loop, float volume) = 0;
  virtual void Stop(VoiceId voice) = 0;
  virtual void SetVolume(VoiceId voice, float volume) = 0;
  virtual bool IsPlaying(VoiceId voice) const = 0;
};

}  // namespace audio
