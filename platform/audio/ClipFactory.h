#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/audio/AudioClip.h"

namespace audio {

// A clip from bytes or a file: a RIFF WAVE recording, or a JSON descriptor synthesized.
class ClipFactory {
 public:
  static std::shared_ptr<AudioClip> FromBytes(std::string name, std::string_view bytes,
                                              std::string& error);
  static std::shared_ptr<AudioClip> FromFile(std::string name, const std::string& path,
                                             std::string& error);
};

}  // namespace audio
