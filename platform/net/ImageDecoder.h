#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/net/DecodedImage.h"

namespace net {

// Decodes downloaded PNG and JPEG pictures. The bytes come from outside, so the picture's
// size is checked before any pixel memory is taken.
class ImageDecoder {
 public:
  static constexpr int32_t kMaxSide = 4096;

  // Nothing when the bytes are no PNG or JPEG, are damaged, or the picture is too large.
  static std::optional<DecodedImage> Decode(std::span<const uint8_t> bytes);
  static std::optional<DecodedImage> DecodePng(std::span<const uint8_t> bytes);
  static std::optional<DecodedImage> DecodeJpeg(std::span<const uint8_t> bytes);
};

}  // namespace net
