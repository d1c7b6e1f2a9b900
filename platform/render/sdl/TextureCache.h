#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/render/Texture.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace render {

// GPU (or software) copies of textures, uploaded on first use and again whenever the
// texture's version moves; dropped once the texture itself is gone.
class TextureCache {
 public:
  explicit TextureCache(SDL_Renderer* renderer) : m_renderer(renderer) {}
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  SDL_Texture* Get(const std::shared_ptr<const Texture>& texture);
  // Frees the copies of textures nobody holds any more.
  void Collect();
  size_t Size() const { return m_entries.size(); }

 private:
  struct Entry {
    std::weak_ptr<const Texture> source;
    SDL_Texture* texture = nullptr;
    uint64_t version = 0;
    int width = 0;
    int height = 0;
  };
  bool Upload(const Texture& source, Entry& entry);

  SDL_Renderer* m_renderer;
  std::unordered_map<const Texture*, Entry> m_entries;
};

}  // namespace render
