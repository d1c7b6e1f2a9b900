#pragma once

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testing_png {

// `pixels` (RGBA, `width` x `height`, rows top first) as the bytes of a PNG file. Targets that
// include this link PNG::PNG.
inline std::string PngBytes(int width, int height, const std::vector<uint8_t>& pixels) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
  std::string out(size, '\0');
  png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr);
  out.resize(size);
  return out;
}

}  // namespace testing_png
