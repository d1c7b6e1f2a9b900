#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// The rule a display name must pass before it is sent: no refused word anywhere in it,
// and a weighted length within bounds. The weight is counted in UTF-16 code units, as the
// name field of the server record is, so a character outside the BMP weighs two units.
class NameCheck {
 public:
  enum class Reason { None, BanWord, Length };

  struct Result {
    Reason reason = Reason::None;
    std::string name;  // the text with its spaces (U+0020 only) cut off both ends
    int32_t weightedLength = 0;
    bool Valid() const { return reason == Reason::None; }
  };

  // 1 per UTF-16 unit of printable ASCII (32..126), 2 per any other unit. A malformed
  // byte counts as one replacement character.
  static int32_t WeightedLength(std::string_view utf8);
  static std::string TrimSpaces(std::string_view text);
  // Plain substring test of the lower-cased text; the words are lower case already, and an
  // empty one would refuse every name, so it is passed over.
  static bool HasBanWord(std::string_view text, const std::vector<std::string>& banWords);

  static Result Check(std::string_view text, const std::vector<std::string>& banWords,
                      int32_t minimumLength, int32_t characterLimit);
};

}  // namespace game
