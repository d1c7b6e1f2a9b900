/*
 * Builds a whole PNG in memory: raw rows are filled with one colour, compressed with zlib, and
 * wrapped with a header and an end mark into chunks. The result is binary data in a std::string
 * and may contain zero bytes.
 */
#include "devserver/server/PngEncoder.h"

#include <zlib.h>

#include <stdexcept>

namespace devserver {

// Highest byte first, as PNG requires: 256 becomes 00 00 01 00.
static void AppendBigEndian(std::string& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// The length counts the data alone, while the CRC covers type and data. type must have four
// characters.
static void AppendChunk(std::string& out, const char* type, const std::string& data) {
  AppendBigEndian(out, static_cast<uint32_t>(data.size()));
  std::string typed = std::string(type, 4) + data;
  out += typed;
  uLong crc =
      crc32(0L, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()));
  AppendBigEndian(out, static_cast<uint32_t>(crc));
}

std::string PngEncoder::SolidColour(uint32_t width, uint32_t height, uint8_t red, uint8_t green,
                                    uint8_t blue) {
  // At the largest size the rows take 4096 * 12289 = 50335744 bytes, well within 32 bits.
  if (width == 0 || height == 0 || width > 4096 || height > 4096) {
    throw std::invalid_argument("picture size out of range");
  }
  std::string raw;
  // One filter byte plus three bytes per pixel: a 2 x 2 picture takes 2 * 7 = 14 bytes.
  raw.reserve(static_cast<size_t>(height) * (1 + 3 * width));
  for (uint32_t y = 0; y < height; ++y) {
    raw.push_back('\0');  // filter type None
    for (uint32_t x = 0; x < width; ++x) {
      raw.push_back(static_cast<char>(red));
      raw.push_back(static_cast<char>(green));
      raw.push_back(static_cast<char>(blue));
    }
  }
  uLongf compressedSize = compressBound(static_cast<uLong>(raw.size()));
  std::string compressed(compressedSize, '\0');
  if (compress2(reinterpret_cast<Bytef*>(compressed.data()), &compressedSize,
                reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()),
                Z_BEST_COMPRESSION) != Z_OK) {
    throw std::runtime_error("zlib compress failed");
  }
  // compress2 has replaced the worst-case bound with the real size; the unused tail is cut off.
  compressed.resize(compressedSize);

  std::string header;
  AppendBigEndian(header, width);
  AppendBigEndian(header, height);
  // The explicit length is needed because the zero bytes would otherwise end the string early.
  header +=
      std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB, deflate, no filter set, no interlace

  std::string png("\x89PNG\r\n\x1a\n", 8);
  AppendChunk(png, "IHDR", header);
  AppendChunk(png, "IDAT", compressed);
  AppendChunk(png, "IEND", "");
  return png;
}

}  // namespace devserver
