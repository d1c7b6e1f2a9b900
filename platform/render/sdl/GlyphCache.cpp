/*
 * Turns a glyph into a texture the first time it is asked for and hands back the stored entry
 * afterwards. Entries without a texture are stored as well, so spaces and failed glyphs are not
 * rendered again. A returned reference survives later insertions but not Clear, which Get itself
 * runs when the cache is full, so use an entry before asking for the next.
 */
#include "platform/render/sdl/GlyphCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

namespace render {

namespace {

// Beyond this many glyphs (sizes times code points) the cache starts over rather than grow.
constexpr size_t kMaxEntries = 8192;

}  // namespace

GlyphCache::~GlyphCache() {
  Clear();
}

void GlyphCache::Clear() {
  for (auto& [key, entry] : m_entries) {
    if (entry.texture != nullptr)
      SDL_DestroyTexture(entry.texture);
  }
  m_entries.clear();
}

const GlyphCache::Entry& GlyphCache::Get(FontSet::FaceId face, char32_t codePoint, int pixelSize) {
  const uint64_t key = (static_cast<uint64_t>(static_cast<uint16_t>(face)) << 48) |
                       (static_cast<uint64_t>(static_cast<uint16_t>(pixelSize)) << 32) | codePoint;
  if (auto it = m_entries.find(key); it != m_entries.end())
    return it->second;
  if (m_entries.size() >= kMaxEntries)
    Clear();
  return m_entries.emplace(key, Render(face, codePoint, pixelSize)).first->second;
}

GlyphCache::Entry GlyphCache::Render(FontSet::FaceId face, char32_t codePoint, int pixelSize) {
  Entry entry;
  TTF_Font* font = m_fonts.Font(face, pixelSize);
  if (font == nullptr || codePoint == U' ' || codePoint == U'\u3000')
    return entry;
  // Drawn in opaque white because a tint multiplies the texture's colour: white takes on the tint
  // exactly, and one texture serves every text colour.
  SDL_Surface* surface = TTF_RenderGlyph32_Blended(font, codePoint, SDL_Color{255, 255, 255, 255});
  if (surface == nullptr)
    return entry;
  entry.texture = SDL_CreateTextureFromSurface(m_renderer, surface);
  entry.width = surface->w;
  entry.height = surface->h;
  SDL_FreeSurface(surface);
  if (entry.texture != nullptr)
    SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
  return entry;
}

}  // namespace render
