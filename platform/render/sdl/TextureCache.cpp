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
    entry.texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                      width, height);
    if (entry.texture == nullptr)
      return false;
    SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
  }
  // Our rows run bottom-up, SDL's top-down.
  const size_t rowBytes = static_cast<size_t>(width) * 4;
  const std::vector<uint8_t>& pixels = source.Pixels();
  if (pixels.size() < rowBytes * static_cast<size_t>(height))
    return false;
  std::vector<uint8_t> flipped(pixels.size());
  for (int y = 0; y < height; ++y) {
    const auto from =
        pixels.begin() + static_cast<std::ptrdiff_t>(rowBytes * static_cast<size_t>(y));
    std::copy(from, from + static_cast<std::ptrdiff_t>(rowBytes),
              flipped.begin() +
                  static_cast<std::ptrdiff_t>(rowBytes * static_cast<size_t>(height - 1 - y)));
  }
  SDL_UpdateTexture(entry.texture, nullptr, flipped.data(), static_cast<int>(rowBytes));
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
