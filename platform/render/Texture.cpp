/*
 * Holds pixels that are either cleared at construction or made by a source on first access. The
 * accessors call MakePixels before touching the buffer, so even a const read may run the source
 * and write the mutable members. Changing pixels leaves the version alone; Apply is what raises
 * it.
 */
#include "platform/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace render {

namespace {

// Clamping keeps the cast in byte range, and rounding goes to the nearest value: 0.5 becomes
// 127.5, then 128.
uint8_t ToByte(float channel) {
  return static_cast<uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

// Members initialise in declaration order, so the buffer size uses the clamped width and height; a
// negative size gives an empty texture.
Texture::Texture(int width, int height)
    : m_width(std::max(0, width)),
      m_height(std::max(0, height)),
      m_pixels(static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 4, 0) {}

Texture::Texture(int width, int height, PixelSource source)
    : m_width(std::max(0, width)), m_height(std::max(0, height)), m_source(std::move(source)) {
  m_version = 1;
}

void Texture::MakePixels() const {
  if (!m_source)
    return;
  // Taken first: a source that fails leaves a clear texture, and none runs twice.
  const PixelSource source = std::move(m_source);
  // A moved-from std::function has an unspecified state, so it is emptied explicitly; the check
  // above and HasPixels both rely on that.
  m_source = nullptr;
  m_pixels.assign(static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 4, 0);
  if (!source(m_pixels))
    std::fill(m_pixels.begin(), m_pixels.end(), 0);
}

const std::vector<uint8_t>& Texture::Pixels() const {
  MakePixels();
  return m_pixels;
}

std::vector<uint8_t>& Texture::MutablePixels() {
  MakePixels();
  return m_pixels;
}

Color Texture::GetPixel(int x, int y) const {
  if (!Inside(x, y))
    return Color::Clear();
  MakePixels();
  // Rows are stored one after another at four bytes per pixel: with width 10, pixel (3, 2) starts
  // at (2 * 10 + 3) * 4 = 92.
  const size_t at =
      (static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)) * 4;
  return {m_pixels[at] / 255.0f, m_pixels[at + 1] / 255.0f, m_pixels[at + 2] / 255.0f,
          m_pixels[at + 3] / 255.0f};
}

void Texture::SetPixel(int x, int y, Color color) {
  if (!Inside(x, y))
    return;
  MakePixels();
  const size_t at =
      (static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)) * 4;
  m_pixels[at] = ToByte(color.r);
  m_pixels[at + 1] = ToByte(color.g);
  m_pixels[at + 2] = ToByte(color.b);
  m_pixels[at + 3] = ToByte(color.a);
}

void Texture::Fill(Color color) {
  for (int y = 0; y < m_height; ++y) {
    for (int x = 0; x < m_width; ++x)
      SetPixel(x, y, color);
  }
}

}  // namespace render
