/*
 * Opens font files through SDL_ttf and answers which face draws a code point, how far it advances
 * and how tall its lines are. A face id is an index into one list, and each face gains a font
 * handle per pixel size on first request, kept until the destructor. Answers are remembered under
 * packed keys, failures included, so repeated text costs only lookups. SDL_ttf must start before a
 * face can open, and every font must be closed before it is shut down.
 */
#include "platform/render/sdl/FontSet.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <fstream>

namespace render {

namespace {

constexpr int kProbeSize = 16;
constexpr int kMaxPixelSize = 512;

// Face goes in the top 16 bits, size in the next 16 and the code point in the low 32: face 1, size
// 16 and 'A' give 0x0001001000000041. The casts through uint16_t keep kNoFace (-1) from setting
// bits outside its own field.
uint64_t Key(int a, int b, uint32_t c) {
  return (static_cast<uint64_t>(static_cast<uint16_t>(a)) << 48) |
         (static_cast<uint64_t>(static_cast<uint16_t>(b)) << 32) | c;
}

}  // namespace

FontSet::FontSet(const FontFiles& files) {
  m_ttfStarted = TTF_Init() == 0;
  if (!m_ttfStarted)
    return;
  m_latin = OpenFace(files.latin);
  m_japanese = OpenFace(files.japanese);
}

FontSet::~FontSet() {
  for (Face& face : m_faces) {
    for (auto& [size, font] : face.sizes)
      TTF_CloseFont(font);
  }
  if (m_ttfStarted)
    TTF_Quit();
}

int FontSet::PixelSize(float size) {
  // Written as a negation so that NaN, which fails every comparison, also ends here and never
  // reaches lround.
  if (!(size > 0.0f))
    return 1;
  return std::clamp(static_cast<int>(std::lround(size)), 1, kMaxPixelSize);
}

FontSet::FaceId FontSet::OpenFace(const std::string& path) {
  if (path.empty() || !m_ttfStarted)
    return kNoFace;
  if (auto it = m_byPath.find(path); it != m_byPath.end())
    return it->second;
  FaceId id = kNoFace;
  if (TTF_Font* probe = TTF_OpenFont(path.c_str(), kProbeSize)) {
    id = static_cast<FaceId>(m_faces.size());
    // The probe font stays as the face's first size, which is the one Provides asks for later.
    m_faces.push_back({path, {{kProbeSize, probe}}});
  }
  m_byPath[path] = id;  // a file that fails to open is not tried again every frame
  return id;
}

FontSet::FaceId FontSet::FaceOf(const FontAsset* font) {
  if (font == nullptr || font->filePath.empty())
    return kNoFace;
  return OpenFace(font->filePath);
}

FontSet::FaceId FontSet::BaseFace(FaceId primary) const {
  if (primary != kNoFace)
    return primary;
  return m_latin != kNoFace ? m_latin : m_japanese;
}

bool FontSet::Provides(FaceId face, char32_t codePoint) {
  TTF_Font* font = Font(face, kProbeSize);
  return font != nullptr && TTF_GlyphIsProvided32(font, codePoint) != 0;
}

FontSet::FaceId FontSet::FaceFor(char32_t codePoint, FaceId primary) {
  const uint64_t key = Key(primary, 0, codePoint);
  if (auto it = m_faceOfCodePoint.find(key); it != m_faceOfCodePoint.end())
    return it->second;
  // If no face of the chain has the glyph, the base face is kept, so the id is kNoFace only when
  // nothing opened.
  FaceId chosen = BaseFace(primary);
  for (FaceId face : {primary, m_latin, m_japanese}) {
    if (face != kNoFace && Provides(face, codePoint)) {
      chosen = face;
      break;
    }
  }
  m_faceOfCodePoint[key] = chosen;
  return chosen;
}

TTF_Font* FontSet::Font(FaceId face, int pixelSize) {
  if (face < 0 || face >= static_cast<FaceId>(m_faces.size()))
    return nullptr;
  Face& entry = m_faces[static_cast<size_t>(face)];
  pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
  if (auto it = entry.sizes.find(pixelSize); it != entry.sizes.end())
    return it->second;
  TTF_Font* font = TTF_OpenFont(entry.path.c_str(), pixelSize);
  // A null font is stored too, so a size that failed is not opened again.
  entry.sizes[pixelSize] = font;
  return font;
}

float FontSet::Advance(FaceId face, char32_t codePoint, int pixelSize) {
  const uint64_t key = Key(face, pixelSize, codePoint);
  if (auto it = m_advances.find(key); it != m_advances.end())
    return it->second;
  int advance = 0;
  TTF_Font* font = Font(face, pixelSize);
  if (font == nullptr ||
      TTF_GlyphMetrics32(font, codePoint, nullptr, nullptr, nullptr, nullptr, &advance) != 0)
    advance = 0;
  const float value = static_cast<float>(advance);
  m_advances[key] = value;
  return value;
}

FontSet::Metrics FontSet::FaceMetrics(FaceId face, int pixelSize) {
  const uint64_t key = Key(face, pixelSize, 0);
  if (auto it = m_metrics.find(key); it != m_metrics.end())
    return it->second;
  Metrics metrics;
  if (TTF_Font* font = Font(face, pixelSize)) {
    metrics.ascent = TTF_FontAscent(font);
    metrics.height = TTF_FontHeight(font);
    metrics.lineSkip = TTF_FontLineSkip(font);
  }
  m_metrics[key] = metrics;
  return metrics;
}

}  // namespace render
