#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/audio/AudioClip.h"

namespace audio {

// RIFF WAVE with 8- or 16-bit PCM, the format clip files are shipped in. Decoding checks
// every size against the bytes present: clip files may come from a download.
class WavCodec {
 public:
  static std::shared_ptr<AudioClip> Decode(std::string name, std::string_view bytes,
                                           std::string& error);
  static std::string Encode(const AudioClip& clip);
};

}  // namespace audio
