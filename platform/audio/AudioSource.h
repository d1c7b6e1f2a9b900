#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"

namespace audio {

// A player with one clip of its own (played, looped and stopped) and any number of one-shot
// sounds layered over it. Mute keeps everything running silently; Stop ends the own clip and
// every one-shot. The loop flag takes effect at the next Play.
class AudioSource {
 public:
  explicit AudioSource(std::shared_ptr<AudioBackend> backend, std::string name = {});
  ~AudioSource();
  AudioSource(const AudioSource&) = delete;
  AudioSource& operator=(const AudioSource&) = delete;

  const std::string& Name() const { return m_name; }

  void SetClip(std::shared_ptr<const AudioClip> clip) { m_clip = std::move(clip); }
  const std::shared_ptr<const AudioClip>& Clip() const { return m_clip; }
  void SetLoop(bool loop) { m_loop = loop; }
  bool Loop() const { return m_loop; }
  void SetVolume(float volume);
  float Volume() const { return m_volume; }
  void SetMute(bool mute);
  bool Mute() const { return m_mute; }

  // Restarts the own clip from its beginning; nothing without a clip.
  void Play();
  void Stop();
  void PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volumeScale = 1.0f);
  bool IsPlaying() const;

 private:
  struct Voice {
    AudioBackend::VoiceId id;
    float scale;
  };
  float Effective(float scale) const { return m_mute ? 0.0f : m_volume * scale; }
  void ApplyVolume();
  void ForgetEnded();

  std::shared_ptr<AudioBackend> m_backend;
  std::string m_name;
  std::shared_ptr<const AudioClip> m_clip;
  bool m_loop = false;
  bool m_mute = false;
  float m_volume = 1.0f;
  AudioBackend::VoiceId m_main = 0;
  std::vector<Voice> m_oneShots;
};

}  // namespace audio
