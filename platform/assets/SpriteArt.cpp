#include "platform/assets/SpriteArt.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/net/ImageDecoder.h"

namespace assets {

namespace {

std::string ScaleFolder(int scale) {
  return std::to_string(scale) + "x";
}

bool ReadBytes(const std::filesystem::path& path, std::vector<uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// Decoded rows run top to bottom; texture row 0 is the bottom one.
std::shared_ptr<render::Texture> TextureOf(const net::DecodedImage& image) {
  auto texture = std::make_shared<render::Texture>(image.width, image.height);
  const auto rowBytes = static_cast<size_t>(image.width) * 4;
  const auto height = static_cast<size_t>(image.height);
  if (image.rgba.size() < rowBytes * height)
    return nullptr;
  auto& pixels = texture->MutablePixels();
  for (size_t row = 0; row < height; ++row) {
    std::copy_n(image.rgba.begin() + static_cast<std::ptrdiff_t>(row * rowBytes), rowBytes,
                pixels.begin() + static_cast<std::ptrdiff_t>((height - 1 - row) * rowBytes));
  }
  texture->Apply();
  return texture;
}

}  // namespace

SpriteArt::SpriteArt(Options options) : m_options(std::move(options)) {
  m_options.scale = m_options.scale >= 2 ? 2 : 1;
}

std::shared_ptr<render::Sprite> SpriteArt::Load(const std::string& name, const std::string& file,
                                                const render::SpriteBorder& border,
                                                std::string& error) const {
  if (!Enabled()) {
    error = "no art folder";
    return nullptr;
  }
  if (m_options.scale == 2) {
    std::string sharpError;
    if (auto sprite = LoadAt(2, name, file, border, sharpError))
      return sprite;
  }
  return LoadAt(1, name, file, border, error);
}

std::shared_ptr<render::Sprite> SpriteArt::LoadAt(int scale, const std::string& name,
                                                  const std::string& file,
                                                  const render::SpriteBorder& border,
                                                  std::string& error) const {
  const std::filesystem::path path =
      std::filesystem::path(m_options.root) / ScaleFolder(scale) / file;
  std::vector<uint8_t> bytes;
  if (!ReadBytes(path, bytes)) {
    error = path.string() + " is missing";
    return nullptr;
  }
  const auto image = net::ImageDecoder::DecodePng(bytes);
  auto texture = image ? TextureOf(*image) : nullptr;
  if (!texture) {
    error = path.string() + " is no readable PNG";
    return nullptr;
  }
  auto sprite = render::Sprite::Create(name, std::move(texture));
  const auto k = static_cast<float>(scale);
  sprite->border = {border.left * k, border.bottom * k, border.right * k, border.top * k};
  sprite->pixelsPerUnit = k;
  return sprite;
}

}  // namespace assets
