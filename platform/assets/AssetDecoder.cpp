/*
 * Picks a decoder by the exact type text and hands it the caller's error string; a clip that
 * cannot be decoded gives a null asset.
 */
#include "platform/assets/AssetDecoder.h"

#include "platform/assets/ClipAsset.h"
#include "platform/assets/SpriteAsset.h"
#include "platform/assets/TextAsset.h"
#include "platform/audio/ClipFactory.h"

namespace assets {

std::shared_ptr<Asset> AssetDecoder::Decode(const std::string& type, std::string name,
                                            std::string_view bytes, std::string& error) {
  if (type == "sprite")
    return SpriteAsset::FromDescriptor(std::move(name), bytes, error);
  if (type == "clip") {
    auto clip = audio::ClipFactory::FromBytes(name, bytes, error);
    if (!clip)
      return nullptr;
    return std::make_shared<ClipAsset>(std::move(name), std::move(clip));
  }
  // Any other type ends here, so "Sprite" would give text. The bytes are copied because the view
  // does not own them.
  return std::make_shared<TextAsset>(std::move(name), std::string(bytes));
}

}  // namespace assets
