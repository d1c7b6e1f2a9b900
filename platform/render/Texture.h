#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/render/Color.h"

namespace render {

// RGBA8 pixels, row 0 at the bottom. Writable: code changes pixels and calls Apply,
// which bumps the version so a renderer knows to upload it again.
class Texture {
 public:
  // Writes all Width() x Height() pixels, row 0 at the bottom, into a buffer of that size
  // (cleared); false when it could not, which leaves the texture clear.
  using PixelSource = std::function<bool(std::vector<uint8_t>& pixels)>;

  Texture(int width, int height);
  // A texture whose pixels are made by `source` the first time anything reads or writes
  // them: a picture that is never drawn is never decoded. It counts as applied once.
  Texture(int width, int height, PixelSource source);

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  // Outside the texture: reads give clear black, writes are ignored.
  Color GetPixel(int x, int y) const;
  void SetPixel(int x, int y, Color color);
  void Fill(Color color);
  void Apply() { ++m_version; }
  uint64_t Version() const { return m_version; }
  const std::vector<uint8_t>& Pixels() const;
  std::vector<uint8_t>& MutablePixels();
  // The pixels exist (a texture made from a source has been read or written).
  bool HasPixels() const { return !m_source; }

 private:
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }
  void MakePixels() const;

  int m_width;
  int m_height;
  mutable std::vector<uint8_t> m_pixels;
  mutable PixelSource m_source;
  uint64_t m_version = 0;
};

}  // namespace render
