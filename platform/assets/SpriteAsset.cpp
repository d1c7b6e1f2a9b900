/*
 * Builds a sprite from a JSON descriptor by working out each pixel's distance to the shape's edge
 * and colouring it clear, outline or fill. FromDescriptor parses and checks the members before it
 * allocates the texture, and reports bad input through its error string and a null result.
 * DescriptorBorder reads the border alone from the same JSON and draws nothing.
 */
#include "platform/assets/SpriteAsset.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <nlohmann/json.hpp>

namespace assets {

namespace {

constexpr int kMaxSide = 1024;

int HexDigit(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// "#RRGGBB" or "#RRGGBBAA".
std::optional<render::Color> ParseColor(const std::string& text) {
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#')
    return std::nullopt;
  // Alpha starts at 1, so the seven-character form is opaque. Each step reads the two digits after
  // position i: in #F2C14E the first pair F2 gives 242 / 255, about 0.95, for red.
  float channels[4] = {1, 1, 1, 1};
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    const int high = HexDigit(text[i + 1]);
    const int low = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
    if (high < 0 || low < 0)
      return std::nullopt;
    channels[i / 2] = static_cast<float>(high * 16 + low) / 255.0f;
  }
  return render::Color(channels[0], channels[1], channels[2], channels[3]);
}

// Distance outside the shape (negative inside), in pixels, for a pixel centre.
float OutsideDistance(const std::string& shape, float x, float y, float w, float h) {
  if (shape == "circle") {
    // The smaller side sets the radius, so a circle in an oblong picture is centred with clear
    // margins.
    const float r = std::min(w, h) / 2.0f;
    return std::hypot(x - w / 2.0f, y - h / 2.0f) - r;
  }
  const float radius = shape == "roundRect" ? std::min(w, h) * 0.2f : 0.0f;
  // The box is shrunk by the radius, measured against, then grown again by subtracting the radius,
  // which rounds the corners; a rect has radius 0. For a 96 by 96 roundRect the radius is 19.2,
  // and the corner pixel at (0.5, 0.5) gets qx = qy = 18.7, so its distance is 26.45 - 19.2 =
  // 7.25: outside.
  const float qx = std::abs(x - w / 2.0f) - (w / 2.0f - radius);
  const float qy = std::abs(y - h / 2.0f) - (h / 2.0f - radius);
  return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) -
         radius;
}

}  // namespace

SpriteAsset::SpriteAsset(std::string name, std::shared_ptr<render::Sprite> sprite,
                         std::string label, render::Color labelColor)
    : Asset(std::move(name)),
      m_sprite(std::move(sprite)),
      m_label(std::move(label)),
      m_labelColor(labelColor) {}

render::SpriteBorder SpriteAsset::DescriptorBorder(std::string_view json) {
  // With exceptions turned off, malformed text gives a discarded value that is no object, so it
  // ends in the zero border as well.
  auto doc = nlohmann::json::parse(json, nullptr, false);
  const auto border = doc.is_object() ? doc.find("border") : doc.end();
  if (border == doc.end() || !border->is_array() || border->size() != 4)
    return {};
  for (const auto& side : *border) {
    // Written as a negated range test so that a NaN would be refused too. One bad side drops the
    // whole border.
    if (!side.is_number() || !(side.get<float>() >= 0.0f && side.get<float>() <= kMaxSide))
      return {};
  }
  return {(*border)[0].get<float>(), (*border)[1].get<float>(), (*border)[2].get<float>(),
          (*border)[3].get<float>()};
}

std::shared_ptr<SpriteAsset> SpriteAsset::FromDescriptor(std::string name, std::string_view json,
                                                         std::string& error) {
  auto doc = nlohmann::json::parse(json, nullptr, false);
  if (!doc.is_object()) {
    error = "sprite descriptor is not a JSON object";
    return nullptr;
  }
  try {
    const int width = doc.value("width", 64);
    const int height = doc.value("height", 64);
    const std::string shape = doc.value("shape", std::string("rect"));
    const auto fill = ParseColor(doc.value("color", std::string("#FFFFFF")));
    const auto outline = ParseColor(doc.value("outline", std::string("#00000000")));
    const auto labelColor = ParseColor(doc.value("labelColor", std::string("#FFFFFF")));
    const float outlineWidth = doc.value("outlineWidth", 0.0f);
    // This must come before the texture is made: it caps the picture at 1024 by 1024 and proves
    // the three colours present before they are dereferenced.
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide || !fill || !outline ||
        !labelColor || (shape != "rect" && shape != "roundRect" && shape != "circle") ||
        !(outlineWidth >= 0.0f && outlineWidth <= static_cast<float>(kMaxSide))) {
      error = "sprite descriptor out of range";
      return nullptr;
    }
    auto texture = std::make_shared<render::Texture>(width, height);
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const float d = OutsideDistance(shape, static_cast<float>(x) + 0.5f,
                                        static_cast<float>(y) + 0.5f, w, h);
        // With an outline width of 4, a rect's outermost pixels lie at -0.5, -1.5, -2.5 and -3.5
        // and take the outline, while the next at -4.5 takes the fill. A width of 0 leaves no
        // outline.
        if (d > 0.0f)
          texture->SetPixel(x, y, render::Color::Clear());
        else
          texture->SetPixel(x, y, d > -outlineWidth ? *outline : *fill);
      }
    }
    texture->Apply();
    auto sprite = render::Sprite::Create(name, texture);
    // A list of another length leaves the border as Create set it, but a member of the wrong kind
    // throws and fails the whole descriptor.
    const auto border = doc.value("border", std::vector<float>{});
    if (border.size() == 4)
      sprite->border = {border[0], border[1], border[2], border[3]};
    return std::make_shared<SpriteAsset>(std::move(name), std::move(sprite),
                                         doc.value("label", std::string()), *labelColor);
  } catch (const nlohmann::json::exception& e) {
    error = std::string("sprite descriptor member of the wrong kind: ") + e.what();
    return nullptr;
  }
}

}  // namespace assets
