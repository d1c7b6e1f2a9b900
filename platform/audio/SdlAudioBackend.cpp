/*
 * Plays clips through an SDL output device fed by a software mixer. The device pulls sound by
 * calling Fill on its own thread, while Start, Stop, SetVolume and IsPlaying reach the same mixer
 * under the device's lock. Start first turns the clip into device-format samples through a cache
 * keyed by the clip's address, and takes the lock only afterwards, so a long conversion does not
 * hold up the callback.
 */
#include "platform/audio/SdlAudioBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>
#include <vector>

namespace audio {

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr int kBufferFrames = 1024;

// Maps 0..1 onto the mixer's integer scale and clamps what lies outside: 0.25 gives 32, 1.5 gives
// 128.
int MixerVolume(float volume) {
  return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * VoiceMixer::kMaxVolume));
}

// Holds the device's lock for a scope, so its thread never mixes half-changed voices.
class DeviceLock {
 public:
  explicit DeviceLock(SDL_AudioDeviceID device) : m_device(device) { SDL_LockAudioDevice(device); }
  ~DeviceLock() { SDL_UnlockAudioDevice(m_device); }
  DeviceLock(const DeviceLock&) = delete;
  DeviceLock& operator=(const DeviceLock&) = delete;

 private:
  SDL_AudioDeviceID m_device;
};

}  // namespace

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open(std::string& error, int voices) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = kRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = kChannels;
  wanted.samples = kBufferFrames;
  wanted.callback = &SdlAudioBackend::Fill;
  // No changes allowed: SDL converts to whatever the hardware takes, so the mixer always works
  // in 16-bit stereo at 44.1 kHz.
  std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend(voices));
  // The callback gets this raw address. Returning the unique_ptr moves only the pointer, so the
  // address stays valid for the device's life.
  wanted.userdata = backend.get();
  SDL_AudioSpec obtained{};
  backend->m_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (backend->m_device == 0) {
    error = SDL_GetError();
    // With m_device still 0 the destructor returns early, so the subsystem is quit once, by the
    // next line.
    backend.reset();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  backend->m_format = obtained.format;
  backend->m_channels = obtained.channels;
  backend->m_rate = obtained.freq;
  // SDL opens devices paused; the callback starts only here, once the fields above are set.
  SDL_PauseAudioDevice(backend->m_device, 0);
  return backend;
}

SdlAudioBackend::SdlAudioBackend(int voices) : m_mixer(voices) {}

SdlAudioBackend::~SdlAudioBackend() {
  if (m_device == 0)
    return;
  // Closing ends the callbacks before the members, the mixer among them, are destroyed.
  SDL_CloseAudioDevice(m_device);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioBackend::Fill(void* self, uint8_t* stream, int length) {
  // The mixer adds to what the buffer holds, so it must start as silence.
  std::memset(stream, 0, static_cast<size_t>(length));
  auto* backend = static_cast<SdlAudioBackend*>(self);
  // SDL already holds the device's lock during the callback. The length is in bytes: 4096 bytes
  // are 2048 samples, or 1024 stereo frames.
  backend->m_mixer.Mix(
      std::span<int16_t>(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(length) / 2));
}

VoiceMixer::Samples SdlAudioBackend::Converted(const std::shared_ptr<const AudioClip>& clip) {
  auto it = m_conversions.find(clip.get());
  // A new clip can get the address of a dead one; the expired check keeps it from playing the old
  // clip's samples.
  if (it != m_conversions.end() && !it->second.clip.expired())
    return it->second.samples;
  SDL_AudioCVT cvt;
  // Only a negative result is a failure; 0 means the formats already match.
  if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip->Channels()),
                        clip->SampleRate(), m_format, static_cast<Uint8>(m_channels), m_rate) < 0)
    return nullptr;
  const std::vector<int16_t>& source = clip->Samples();
  cvt.len = static_cast<int>(source.size() * sizeof(int16_t));
  // SDL converts in place, so the buffer needs room for the largest intermediate size, len *
  // len_mult.
  std::vector<uint8_t> buffer(static_cast<size_t>(cvt.len) * static_cast<size_t>(cvt.len_mult));
  std::memcpy(buffer.data(), source.data(), static_cast<size_t>(cvt.len));
  cvt.buf = buffer.data();
  if (SDL_ConvertAudio(&cvt) != 0)
    return nullptr;
  // Whole frames only: a trailing half frame would shift every later pass of a loop.
  const auto frameSamples = static_cast<size_t>(m_channels);
  size_t count = static_cast<size_t>(cvt.len_cvt) / sizeof(int16_t);
  count -= count % frameSamples;
  auto samples = std::make_shared<std::vector<int16_t>>(count);
  std::memcpy(samples->data(), buffer.data(), count * sizeof(int16_t));
  m_conversions[clip.get()] = Conversion{clip, samples};
  return samples;
}

void SdlAudioBackend::ForgetDeadClips() {
  // Voices still playing share ownership of their samples, so dropping the cache entry does not
  // cut them off.
  std::erase_if(m_conversions, [](const auto& entry) { return entry.second.clip.expired(); });
}

AudioBackend::VoiceId SdlAudioBackend::Start(const std::shared_ptr<const AudioClip>& clip,
                                             bool loop, float volume) {
  if (!clip || clip->Samples().empty())
    return 0;
  ForgetDeadClips();
  VoiceMixer::Samples samples = Converted(clip);
  if (!samples)
    return 0;
  const DeviceLock lock(m_device);
  m_mixer.ReleaseEnded();
  return m_mixer.Start(std::move(samples), loop, MixerVolume(volume));
}

void SdlAudioBackend::Stop(VoiceId voice) {
  const DeviceLock lock(m_device);
  m_mixer.Stop(voice);
}

void SdlAudioBackend::SetVolume(VoiceId voice, float volume) {
  const DeviceLock lock(m_device);
  m_mixer.SetVolume(voice, MixerVolume(volume));
}

bool SdlAudioBackend::IsPlaying(VoiceId voice) const {
  const DeviceLock lock(m_device);
  return m_mixer.IsPlaying(voice);
}

}  // namespace audio
