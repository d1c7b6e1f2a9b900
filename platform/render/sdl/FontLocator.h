#pragma once

#include <string>
#include <vector>

namespace render {

// The font files text is drawn with: a Latin face and a Japanese face that fills in the
// code points the Latin one lacks.
struct FontFiles {
  std::string latin;
  std::string japanese;
};

// Finds the fonts among Debian's font packages at run time. An override (from a setting)
// wins when the file exists; otherwise the first installed candidate is taken.
class FontLocator {
 public:
  static FontFiles Find(const std::string& latinOverride = {},
                        const std::string& japaneseOverride = {});

  static const std::vector<std::string>& LatinCandidates();
  static const std::vector<std::string>& JapaneseCandidates();
  // The override when it names a readable file, else the first readable candidate, else "".
  static std::string FirstExisting(const std::string& preferred,
                                   const std::vector<std::string>& candidates);
};

}  // namespace render
