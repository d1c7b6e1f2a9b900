/*
 * Paints placeholder textures from nothing but a name and a size. The name is hashed, bits of the
 * hash choose hue, brightness and shape, and each pixel is then coloured by how much of it the
 * shape covers. The same name therefore gets the same look on every run.
 */
#include "platform/render/sdl/ProceduralSpriteArt.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Utf8.h"

namespace render {

namespace {

constexpr int kMaxSide = 256;

// The hue, in turns, picks one of six sectors; c is the strongest channel, x the middle one, and m
// lifts all three to the wanted brightness. Hue 0.5, saturation 0.55 and value 0.65 give h = 3, c
// = x = 0.3575 and m = 0.2925, so the colour is (0.2925, 0.65, 0.65).
Color FromHsv(float hue, float saturation, float value) {
  const float h = std::fmod(hue, 1.0f) * 6.0f;
  const float c = value * saturation;
  const float x = c * (1 - std::fabs(std::fmod(h, 2.0f) - 1));
  const float m = value - c;
  float r = 0, g = 0, b = 0;
  switch (static_cast<int>(h)) {
    case 0:
      r = c, g = x;
      break;
    case 1:
      r = x, g = c;
      break;
    case 2:
      g = c, b = x;
      break;
    case 3:
      g = x, b = c;
      break;
    case 4:
      r = x, b = c;
      break;
    default:
      r = c, b = x;
      break;
  }
  return {r + m, g + m, b + m, 1};
}

}  // namespace

uint32_t ProceduralSpriteArt::Hash(std::string_view name) {
  uint32_t hash = 2166136261u;  // FNV-1a: stable across runs and platforms
  for (char c : name) {
    // Without the cast, bytes above 0x7F would sign-extend where char is signed and hash
    // differently there.
    hash ^= static_cast<uint8_t>(c);
    hash *= 16777619u;
  }
  return hash;
}

ProceduralSpriteArt::Look ProceduralSpriteArt::LookOf(std::string_view name) {
  const uint32_t hash = Hash(name);
  const float hue = static_cast<float>(hash & 0xFFFF) / 65536.0f;
  // Two bits give a value of 0.65, 0.75, 0.85 or 0.95; the upper two get a dark caption, the
  // others a white one.
  const float value = 0.65f + static_cast<float>((hash >> 16) & 0x3) * 0.1f;
  Look look;
  look.shape = static_cast<Shape>((hash >> 20) & 0x3);
  look.fill = FromHsv(hue, 0.55f, value);
  look.outline = FromHsv(hue, 0.8f, value * 0.45f);
  look.caption = value > 0.8f ? Color(0.1f, 0.1f, 0.1f, 1) : Color::White();
  return look;
}

std::string ProceduralSpriteArt::Caption(std::string_view name, size_t maxLength) {
  const size_t slash = name.find_last_of("/\\");
  std::string_view tail = slash == std::string_view::npos ? name : name.substr(slash + 1);
  // A dot in first place is no extension: "ui/coin.png" gives "coin", but ".coin" stays whole.
  if (const size_t dot = tail.find_last_of('.'); dot != std::string_view::npos && dot > 0)
    tail = tail.substr(0, dot);
  return Utf8::Prefix(tail, maxLength);
}

float ProceduralSpriteArt::Coverage(Shape shape, float x, float y, float w, float h) {
  // Signed distance to the shape's edge (negative inside), turned into a soft edge.
  const float cx = std::fabs(x - w / 2);
  const float cy = std::fabs(y - h / 2);
  float distance = 0;
  switch (shape) {
    case Shape::Circle:
      // An ellipse filling the box, so wide sprites stay wide.
      distance = (std::hypot(cx / (w / 2), cy / (h / 2)) - 1) * std::min(w, h) / 2;
      break;
    case Shape::Diamond:
      distance = (cx / (w / 2) + cy / (h / 2) - 1) * std::min(w, h) / 2.8f;
      break;
    case Shape::Rect:
    case Shape::RoundRect: {
      const float radius = shape == Shape::RoundRect ? std::min(w, h) * 0.22f : 0.0f;
      const float qx = cx - (w / 2 - radius);
      const float qy = cy - (h / 2 - radius);
      distance = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) +
                 std::min(std::max(qx, qy), 0.0f) - radius;
      break;
    }
  }
  // A pixel centre on the edge is half covered; half a pixel further in or out it reaches 1 or 0.
  return std::clamp(0.5f - distance, 0.0f, 1.0f);
}

std::shared_ptr<Texture> ProceduralSpriteArt::Paint(std::string_view name, int width, int height) {
  width = std::clamp(width, 1, kMaxSide);
  height = std::clamp(height, 1, kMaxSide);
  const Look look = LookOf(name);
  auto texture = std::make_shared<Texture>(width, height);
  const auto w = static_cast<float>(width);
  const auto h = static_cast<float>(height);
  // Six percent of the shorter side, at least one pixel: a 100 x 50 sprite gets a 3 pixel outline
  // and an inner box of 94 x 44.
  const float outlineWidth = std::max(1.0f, std::min(w, h) * 0.06f);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const float px = static_cast<float>(x) + 0.5f;
      const float py = static_cast<float>(y) + 0.5f;
      const float outer = Coverage(look.shape, px, py, w, h);
      if (outer <= 0)
        continue;
      // The inner shape, shrunk by the outline width, takes the fill colour.
      const float inner = Coverage(look.shape, px - outlineWidth, py - outlineWidth,
                                   w - 2 * outlineWidth, h - 2 * outlineWidth);
      Color color = Color::Lerp(look.outline, look.fill, inner);
      color.a = outer;
      texture->SetPixel(x, y, color);
    }
  }
  texture->Apply();
  return texture;
}

}  // namespace render
