/*
 * Picks a Latin and a Japanese font file by trying paths on disk. Find passes each override and
 * its candidate list to FirstExisting, which returns the first path that opens. File contents are
 * not examined, and results are not remembered, so another Find tries the paths again.
 */
#include "platform/render/sdl/FontLocator.h"

#include <fstream>

namespace render {

namespace {

// Opening the file, not just looking for it, passes over one that exists but may not be read.
bool Readable(const std::string& path) {
  return !path.empty() && std::ifstream(path, std::ios::binary).good();
}

}  // namespace

// List order is priority order. The static vector is built on the first call and shared
// afterwards, so the reference stays valid between calls.
const std::vector<std::string>& FontLocator::LatinCandidates() {
  static const std::vector<std::string> paths = {
      "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
      "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
      "/usr/share/fonts/truetype/freefont/FreeSans.ttf",
  };
  return paths;
}

const std::vector<std::string>& FontLocator::JapaneseCandidates() {
  static const std::vector<std::string> paths = {
      "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf",
      "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
      "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf",
      "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
      "/usr/share/fonts/truetype/takao-gothic/TakaoPGothic.ttf",
  };
  return paths;
}

// An unreadable `preferred` falls through to the candidates without any report. An empty result
// means nothing could be opened.
std::string FontLocator::FirstExisting(const std::string& preferred,
                                       const std::vector<std::string>& candidates) {
  if (Readable(preferred))
    return preferred;
  for (const std::string& candidate : candidates) {
    if (Readable(candidate))
      return candidate;
  }
  return {};
}

// The two searches are independent, so one path may be empty while the other is set.
FontFiles FontLocator::Find(const std::string& latinOverride, const std::string& japaneseOverride) {
  return {FirstExisting(latinOverride, LatinCandidates()),
          FirstExisting(japaneseOverride, JapaneseCandidates())};
}

}  // namespace render
