#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"

struct Mix_Chunk;

namespace audio {

// Sound through SDL_mixer: each voice takes a mixer channel; clips become mixer chunks once
// and are freed when their clip is gone and no channel plays them.
class SdlMixerBackend : public AudioBackend {
 public:
  // Opens the audio device (SDL's "dummy" driver in tests); empty with a reason on failure.
  static std::unique_ptr<SdlMixerBackend> Open(std::string& error, int channels = 32);
  ~SdlMixerBackend() override;

  VoiceId Start(const std::shared_ptr<const AudioClip>& clip, bool loop, float volume) override;
  void Stop(VoiceId voice) override;
  void SetVolume(VoiceId voice, float volume) override;
  bool IsPlaying(VoiceId voice) const override;

 private:
  explicit SdlMixerBackend(int channels);
  Mix_Chunk* ChunkOf(const std::shared_ptr<const AudioClip>& clip);
  void FreeUnusedChunks();
  int ChannelOf(VoiceId voice) const;

  struct CachedChunk {
    std::weak_ptr<const AudioClip> clip;
    Mix_Chunk* chunk;
  };
  std::map<const AudioClip*, CachedChunk> m_chunks;
  std::vector<VoiceId> m_channelVoice;  // the voice each channel last started
  VoiceId m_lastId = 0;
};

}  // namespace audio
