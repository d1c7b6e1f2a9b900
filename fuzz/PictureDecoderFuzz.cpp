// Feeds arbitrary bytes to the picture decoder, as a downloaded portrait or picture reaches it.
// A decoded picture must have a size within the bound and exactly its pixels' bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>

#include "platform/net/ImageDecoder.h"

namespace {

void Check(const std::optional<net::DecodedImage>& image) {
  if (!image)
    return;
  if (image->width <= 0 || image->height <= 0 || image->width > net::ImageDecoder::kMaxSide ||
      image->height > net::ImageDecoder::kMaxSide) {
    std::abort();
  }
  if (image->rgba.size() != static_cast<size_t>(image->width) * image->height * 4)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  Check(net::ImageDecoder::Decode(bytes));
  Check(net::ImageDecoder::DecodePng(bytes));
  Check(net::ImageDecoder::DecodeJpeg(bytes));
  return 0;
}
