#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/assets/Asset.h"

namespace assets {

// Turns the bytes of a catalogue entry into the asset of its type: "sprite" from a sprite
// descriptor, "clip" from a WAVE file or a clip descriptor, anything else as text.
class AssetDecoder {
 public:
  static std::shared_ptr<Asset> Decode(const std::string& type, std::string name,
                                       std::string_view bytes, std::string& error);
};

}  // namespace assets
