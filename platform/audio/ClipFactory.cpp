/*
 * Picks a decoder by the leading bytes: RIFF goes to the WAV codec, and everything else is parsed
 * as a descriptor and synthesized.
 */
#include "platform/audio/ClipFactory.h"

#include <fstream>
#include <sstream>

#include "platform/audio/ClipDescriptor.h"
#include "platform/audio/WavCodec.h"

namespace audio {

std::shared_ptr<AudioClip> ClipFactory::FromBytes(std::string name, std::string_view bytes,
                                                  std::string& error) {
  // substr accepts input shorter than four bytes, so empty data falls through to Parse, which
  // refuses it with an error.
  if (bytes.substr(0, 4) == "RIFF")
    return WavCodec::Decode(std::move(name), bytes, error);
  auto descriptor = ClipDescriptor::Parse(bytes, error);
  return descriptor ? descriptor->Synthesize(std::move(name)) : nullptr;
}

std::shared_ptr<AudioClip> ClipFactory::FromFile(std::string name, const std::string& path,
                                                 std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path;
    return nullptr;
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  // The temporary string outlives the call, so the view into it stays valid throughout.
  return FromBytes(std::move(name), bytes.str(), error);
}

}  // namespace audio
