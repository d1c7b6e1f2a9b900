#include "platform/render/sdl/TextureCache.h"

#include <SDL.h>

#include <vector>

namespace render {

TextureCache::~TextureCache() {
  for (auto& [key, entry] : m_entries) {
    if (entry.texture != nullptr)
      SDL_DestroyTexture(entry.texture);
  }
}

SDL_Texture* TextureCache::Get(const std::shared_ptr<const Texture>& texture) {
  if (!texture || texture->Width() <= 0 || texture->Height() <= 0)
    return nullptr;
  auto it = m_entries.find(texture.get());
  if (it != m_entries.end() && it->second.source.expired()) {
    // Another texture took the address of a freed one.
    SDL_DestroyTexture(it->second.texture);
    m_entries.erase(it);
    it = m_entries.end();
  }
  if (it == m_entries.end()) {
    Entry entry;
    entry.source = texture;
    if (!Upload(*texture, entry))
      return nullptr;
    return m_entries.emplace(texture.get(), entry).first->second.texture;
  }
  if (it->second.version != texture->Version() && !Upload(*texture, it->second))
    return nullptr;
  return it->second.texture;
}

bool TextureCache::Upload(const Texture& source, Entry& entry) {
  const int width = source.Width();
  const int height = source.Height();
  if (entry.texture != nullptr && (entry.width != width || entry.height != height)) {
    SDL_DestroyTexture(entry.texture);
    entry.texture = nullptr;
  }
  if (entry.texture == nullptr) {
    // ARGB8888 is what the renderers prefer: the software one blends, tints and scales it
    // onto an ARGB8888 frame through its fast blitters, where byte-order RGBA takes the slow
    // generic one.
    entry.texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888,
                                      SDL_TEXTUREACCESS_STATIC, width, height);
    if (entry.texture == nullptr)
      return false;
    SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
  }
  const std::vector<uint8_t>& pixels = source.Pixels();
  const auto w = static_cast<size_t>(width);
  const auto h = static_cast<size_t>(height);
  if (pixels.size() < w * h * 4)
    return false;
  // Our rows run bottom-up, SDL's top-down; our pixels are R, G, B, A bytes.
  std::vector<uint32_t> argb(w * h);
  for (size_t y = 0; y < h; ++y) {
    const uint8_t* from = pixels.data() + (h - 1 - y) * w * 4;
    uint32_t* to = argb.data() + y * w;
    for (size_t x = 0; x < w; ++x, from += 4)
      to[x] = static_cast<uint32_t>(from[3]) << 24 | static_cast<uint32_t>(from[0]) << 16 |
              static_cast<uint32_t>(from[1]) << 8 | from[2];
  }
  SDL_UpdateTexture(entry.texture, nullptr, argb.data(), static_cast<int>(w * 4));
  entry.version = source.Version();
  entry.width = width;
  entry.height = height;
  return true;
}

void TextureCache::Collect() {
  for (auto it = m_entries.begin(); it != m_entries.end();) {
    if (it->second.source.expired()) {
      SDL_DestroyTexture(it->second.texture);
      it = m_entries.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace render
