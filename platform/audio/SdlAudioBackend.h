#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/VoiceMixer.h"

namespace audio {

// Sound through SDL's audio device, mixed here: a clip is converted once to the device's
// format and kept while the clip lives; each voice takes one of the mixer's slots.
class SdlAudioBackend : public AudioBackend {
 public:
  // Opens the audio device (SDL's "dummy" driver in tests); empty with a reason on failure.
  static std::unique_ptr<SdlAudioBackend> Open(std::string& error, int voices = 32);
  ~SdlAudioBackend() override;
  SdlAudioBackend(const SdlAudioBackend&) = delete;
  SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

  VoiceId Start(const std::shared_ptr<const AudioClip>& clip, bool loop, float volume) override;
  void Stop(VoiceId voice) override;
  void SetVolume(VoiceId voice, float volume) override;
  bool IsPlaying(VoiceId voice) const override;

 private:
  explicit SdlAudioBackend(int voices);
  static void Fill(void* self, uint8_t* stream, int length);
  VoiceMixer::Samples Converted(const std::shared_ptr<const AudioClip>& clip);
  void ForgetDeadClips();

  struct Conversion {
    std::weak_ptr<const AudioClip> clip;
    VoiceMixer::Samples samples;
  };
  uint32_t m_device = 0;  // SDL's id of the opened device
  uint16_t m_format = 0;  // of the device's samples, as SDL names it
  int m_channels = 0;
  int m_rate = 0;
  VoiceMixer m_mixer;  // shared with the device's thread: locked around every use
  std::map<const AudioClip*, Conversion> m_conversions;
};

}  // namespace audio
