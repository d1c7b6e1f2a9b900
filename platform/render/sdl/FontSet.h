#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/FontAsset.h"
#include "platform/render/sdl/FontLocator.h"

typedef struct _TTF_Font TTF_Font;

namespace render {

// The faces text is set in, opened through SDL_ttf at each pixel size asked for. A code
// point takes the first face of its chain that has a glyph for it: the label's own font
// file (if any), then the Latin face, then the Japanese face.
class FontSet {
 public:
  using FaceId = int;
  static constexpr FaceId kNoFace = -1;

  struct Metrics {
    int ascent = 0;
    int height = 0;
    int lineSkip = 0;
  };

  explicit FontSet(const FontFiles& files);
  ~FontSet();
  FontSet(const FontSet&) = delete;
  FontSet& operator=(const FontSet&) = delete;

  // At least one face opened; text draws nothing without one.
  bool IsUsable() const { return m_latin != kNoFace || m_japanese != kNoFace; }
  FaceId Latin() const { return m_latin; }
  FaceId Japanese() const { return m_japanese; }
  // The face of a label's font asset (its file), or kNoFace when it has none that opens.
  FaceId FaceOf(const FontAsset* font);

  FaceId FaceFor(char32_t codePoint, FaceId primary);
  // The face to size lines by: the label's own, else the Latin one.
  FaceId BaseFace(FaceId primary) const;
  TTF_Font* Font(FaceId face, int pixelSize);
  float Advance(FaceId face, char32_t codePoint, int pixelSize);
  Metrics FaceMetrics(FaceId face, int pixelSize);

  static int PixelSize(float size);

 private:
  FaceId OpenFace(const std::string& path);
  bool Provides(FaceId face, char32_t codePoint);

  struct Face {
    std::string path;
    std::map<int, TTF_Font*> sizes;
  };
  std::vector<Face> m_faces;
  std::map<std::string, FaceId> m_byPath;
  FaceId m_latin = kNoFace;
  FaceId m_japanese = kNoFace;
  std::unordered_map<uint64_t, FaceId> m_faceOfCodePoint;
  std::unordered_map<uint64_t, float> m_advances;
  std::unordered_map<uint64_t, Metrics> m_metrics;
  bool m_ttfStarted = false;
};

}  // namespace render
