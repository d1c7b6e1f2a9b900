/*
 * Turns PNG files under the art root into sprites, trying the 2x folder first when that scale is
 * asked for and then the 1x one. Load picks the scale, LoadAt builds the path, reads the file and
 * sets the sprite's border and pixels per unit, and TextureOf defers the decoding. A file that
 * cannot be read or sized moves Load on to the next scale, or ends it with an error.
 */
#include "platform/assets/SpriteArt.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/net/ImageDecoder.h"

namespace assets {

namespace {

std::string ScaleFolder(int scale) {
  return std::to_string(scale) + "x";
}

bool ReadBytes(const std::filesystem::path& path, std::vector<uint8_t>& bytes) {
  // Opening at the end makes tellg give the file's size, so the buffer is sized once; seekg must
  // then go back to the start before the read.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in)
    return false;
  const std::streamoff size = in.tellg();
  if (size < 0)
    return false;
  bytes.resize(static_cast<size_t>(size));
  in.seekg(0);
  return static_cast<bool>(in.read(reinterpret_cast<char*>(bytes.data()), size));
}

// The picture is decoded when the texture's pixels are first used, so one that is never drawn
// (every picture of a run that draws nothing) costs its header alone.
std::shared_ptr<render::Texture> TextureOf(std::string path, std::vector<uint8_t> bytes) {
  const std::optional<net::ImageDecoder::Size> size = net::ImageDecoder::WholePngSize(bytes);
  if (!size)
    return nullptr;
  // The bytes sit behind a shared pointer so that copies of this closure share one buffer, which
  // lives as long as the closure does.
  auto decode = [path = std::move(path), bytes = std::make_shared<const std::vector<uint8_t>>(
                                             std::move(bytes))](std::vector<uint8_t>& pixels) {
    if (net::ImageDecoder::DecodePngBottomUp(*bytes, pixels))
      return true;
    engine::Log::Warning("[Catalogue] picture " + path + " is damaged: drawn clear");
    return false;
  };
  return std::make_shared<render::Texture>(size->width, size->height, std::move(decode));
}

}  // namespace

SpriteArt::SpriteArt(Options options) : m_options(std::move(options)) {
  // Anything from 2 up becomes 2 and the rest, zero and negatives included, becomes 1, so Load has
  // just two cases to handle.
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
    // The 2x failure is kept apart and dropped, so the caller's error is set only when the 1x
    // picture fails too.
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
  auto texture = TextureOf(path.string(), std::move(bytes));
  if (!texture) {
    error = path.string() + " is no readable PNG";
    return nullptr;
  }
  auto sprite = render::Sprite::Create(name, std::move(texture));
  const auto k = static_cast<float>(scale);
  // The border comes in 1x pixels: a side of 8 becomes 16 at scale 2, and with 2 pixels per unit
  // it still measures 8 units.
  sprite->border = {border.left * k, border.bottom * k, border.right * k, border.top * k};
  sprite->pixelsPerUnit = k;
  return sprite;
}

}  // namespace assets
