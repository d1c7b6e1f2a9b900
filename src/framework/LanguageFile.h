#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "src/framework/LanguageCode.h"

namespace game {

// The tab-separated language file. The first non-empty line is the header; each cell that is
// exactly "EN" or "JP" lists that language, and the i-th listed language's text stands in
// column i + 1 of a key line. A key line begins with "^" (the header too, if it does); a line
// beginning with "#" is a comment; any other line is ignored. An empty cell is stored as " ".
// The file is content that can come from a download, so breaking its limits never stops the
// game: a repeated key keeps its first text, a language listed twice counts once, and a key
// line short of cells lacks those texts. Each such break is noted in `warnings`.
class LanguageFile {
 public:
  static LanguageFile Parse(std::string_view text);

  std::vector<LanguageCode> availableLangs;
  // A table for every language, listed or not.
  std::map<LanguageCode, std::map<std::string, std::string>> langs;
  std::vector<std::string> warnings;
};

}  // namespace game
