/*
 * Plays clips on SDL_mixer channels and maps voice ids to them. Start frees chunks no longer
 * needed, finds or builds the clip's chunk, plays it on a free channel and records a new id for
 * that channel. The other calls look the id up in that table, so a voice whose channel has been
 * taken over is simply not found.
 */
#include "platform/audio/SdlMixerBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/WavCodec.h"

namespace audio {

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::Open(std::string& error, int channels) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    error = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  const int allocated = Mix_AllocateChannels(std::max(1, channels));
  return std::unique_ptr<SdlMixerBackend>(new SdlMixerBackend(allocated));
}

SdlMixerBackend::SdlMixerBackend(int channels) : m_channelVoice(static_cast<size_t>(channels), 0) {}

SdlMixerBackend::~SdlMixerBackend() {
  // Order matters: channels must stop before their chunks are freed, and chunks go before the
  // mixer closes.
  Mix_HaltChannel(-1);
  for (auto& [key, cached] : m_chunks)
    Mix_FreeChunk(cached.chunk);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlMixerBackend::ChunkOf(const std::shared_ptr<const AudioClip>& clip) {
  auto it = m_chunks.find(clip.get());
  if (it != m_chunks.end() && !it->second.clip.expired())
    return it->second.chunk;
  // Wrapping the samples as a WAV in memory lets SDL_mixer convert them to its output format. The
  // stream reads from `wav` directly, so the string must outlive the load; the argument 1 closes
  // the stream even on failure.
  const std::string wav = WavCodec::Encode(*clip);
  SDL_RWops* stream = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
  Mix_Chunk* chunk = stream ? Mix_LoadWAV_RW(stream, 1) : nullptr;
  if (!chunk)
    return nullptr;
  // A dead clip's chunk can still be here if a channel was playing it when unused chunks were
  // freed. Freeing it now halts that channel.
  if (it != m_chunks.end())
    Mix_FreeChunk(it->second.chunk);
  m_chunks[clip.get()] = CachedChunk{clip, chunk};
  return chunk;
}

void SdlMixerBackend::FreeUnusedChunks() {
  for (auto it = m_chunks.begin(); it != m_chunks.end();) {
    bool inUse = false;
    for (int channel = 0; channel < static_cast<int>(m_channelVoice.size()); ++channel)
      inUse = inUse || (Mix_Playing(channel) && Mix_GetChunk(channel) == it->second.chunk);
    if (it->second.clip.expired() && !inUse) {
      Mix_FreeChunk(it->second.chunk);
      it = m_chunks.erase(it);
    } else {
      ++it;
    }
  }
}

AudioBackend::VoiceId SdlMixerBackend::Start(const std::shared_ptr<const AudioClip>& clip,
                                             bool loop, float volume) {
  if (!clip || clip->Samples().empty())
    return 0;
  FreeUnusedChunks();
  Mix_Chunk* chunk = ChunkOf(clip);
  if (!chunk)
    return 0;
  // Channel -1 asks for any free one, and the call fails when all are busy. The last argument
  // counts repeats: -1 is endless, 0 plays once.
  const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  if (channel < 0 || channel >= static_cast<int>(m_channelVoice.size()))
    return 0;
  Mix_Volume(channel,
             static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
  m_channelVoice[static_cast<size_t>(channel)] = ++m_lastId;
  return m_lastId;
}

int SdlMixerBackend::ChannelOf(VoiceId voice) const {
  // Channels that have not started a voice hold 0, so without this check id 0 would match one of
  // them.
  if (voice == 0)
    return -1;
  auto it = std::find(m_channelVoice.begin(), m_channelVoice.end(), voice);
  return it == m_channelVoice.end() ? -1 : static_cast<int>(it - m_channelVoice.begin());
}

void SdlMixerBackend::Stop(VoiceId voice) {
  const int channel = ChannelOf(voice);
  if (channel >= 0)
    Mix_HaltChannel(channel);
}

void SdlMixerBackend::SetVolume(VoiceId voice, float volume) {
  const int channel = ChannelOf(voice);
  if (channel >= 0)
    Mix_Volume(channel,
               static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

bool SdlMixerBackend::IsPlaying(VoiceId voice) const {
  const int channel = ChannelOf(voice);
  // The id stays in the table after its sound ends, so the channel's state decides.
  return channel >= 0 && Mix_Playing(channel) != 0;
}

}  // namespace audio
