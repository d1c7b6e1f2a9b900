#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/Color.h"

namespace render {

// RGBA8 pixels, row 0 at the bottom. Writable: code changes pixels and calls Apply,
// which bumps the version so a renderer knows to upload it again.
class Texture {
 public:
  Texture(int width, int height);

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  // Outside the texture: reads give clear black, writes are ignored.
  Color GetPixel(int x, int y) const;
  void SetPixel(int x, int y, Color color);
  void Fill(Color color);
  void Apply() { ++m_version; }
  uint64_t Version() const { return m_version; }
  const std::vector<uint8_t>& Pixels() const { return m_pixels; }
  std::vector<uint8_t>& MutablePixels() { return m_pixels; }

 private:
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }

  int m_width;
  int m_height;
  std::vector<uint8_t> m_pixels;
  uint64_t m_version = 0;
};

}  // namespace render
