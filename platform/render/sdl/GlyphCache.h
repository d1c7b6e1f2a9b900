#pragma once

#include <cstdint>
#include <unordered_map>

#include "platform/render/sdl/FontSet.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace render {

// White glyph images, one texture per face, pixel size and code point, tinted when drawn.
// Text that changes every frame only looks glyphs up, so it stays cheap.
class GlyphCache {
 public:
  struct Entry {
    SDL_Texture* texture = nullptr;  // null: nothing to draw (a space, a missing glyph)
    int width = 0;
    int height = 0;
  };

  GlyphCache(SDL_Renderer* renderer, FontSet& fonts) : m_renderer(renderer), m_fonts(fonts) {}
  ~GlyphCache();
  GlyphCache(const GlyphCache&) = delete;
  GlyphCache& operator=(const GlyphCache&) = delete;

  const Entry& Get(FontSet::FaceId face, char32_t codePoint, int pixelSize);
  size_t Size() const { return m_entries.size(); }
  void Clear();

 private:
  Entry Render(FontSet::FaceId face, char32_t codePoint, int pixelSize);

  SDL_Renderer* m_renderer;
  FontSet& m_fonts;
  std::unordered_map<uint64_t, Entry> m_entries;
};

}  // namespace render
