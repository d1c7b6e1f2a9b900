#pragma once

#include <cstdint>
#include <vector>

namespace net {

// A decoded picture: 8-bit RGBA, rows top to bottom.
struct DecodedImage {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> rgba;
};

}  // namespace net
