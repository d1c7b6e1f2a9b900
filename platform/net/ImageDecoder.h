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

  struct Size {
    int32_t width = 0;
    int32_t height = 0;
  };
  // The size of a PNG whose chunks are all there with the checksums they carry, read without
  // decoding a pixel: nothing for no PNG, a bad header, a picture cut short or too large.
  static std::optional<Size> WholePngSize(std::span<const uint8_t> bytes);
  // Decodes a PNG into `rgba`, which must hold exactly its width x height x 4 bytes, with the
  // bottom row first (a texture's order); false when the bytes are damaged or of another size.
  static bool DecodePngBottomUp(std::span<const uint8_t> bytes, std::span<uint8_t> rgba);
};

}  // namespace net
