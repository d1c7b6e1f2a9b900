/*
 * Parses tab-separated text into one key-to-text table per language. The first line names the
 * languages, and each line starting with '^' holds a key followed by its texts. Problems are
 * collected as warnings, so Parse returns a result even for empty text.
 */
#include "src/framework/LanguageFile.h"

#include <algorithm>

namespace game {

namespace {

// Breaks at LF, CR or CRLF and drops empty lines, which is why Parse may call front() on each one.
// The views borrow from the text and must not outlive it.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\n' || text[i] == '\r') {
      if (i > start)
        lines.push_back(text.substr(start, i - start));
      if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n')
        ++i;
      start = i + 1;
    }
  }
  return lines;
}

std::vector<std::string_view> Cells(std::string_view line) {
  std::vector<std::string_view> cells;
  size_t start = 0;
  while (true) {
    const size_t tab = line.find('\t', start);
    if (tab == std::string_view::npos) {
      cells.push_back(line.substr(start));
      return cells;
    }
    cells.push_back(line.substr(start, tab - start));
    start = tab + 1;
  }
}

}  // namespace

LanguageFile LanguageFile::Parse(std::string_view text) {
  LanguageFile file;
  // Gives each language a table even if the header omits it, so I18N::setLanguage can still select
  // it.
  for (auto code : kAllLanguageCodes)
    file.langs[code];
  const auto lines = Lines(text);
  if (lines.empty()) {
    file.warnings.push_back("the language file has no line");
    return file;
  }
  for (auto cell : Cells(lines.front())) {
    const auto code = ParseLanguageCode(cell);
    if (!code)
      continue;
    if (std::find(file.availableLangs.begin(), file.availableLangs.end(), *code) !=
        file.availableLangs.end()) {
      file.warnings.push_back("language " + std::string(cell) + " listed twice in the header");
      continue;
    }
    file.availableLangs.push_back(*code);
  }
  for (auto line : lines) {
    if (line.front() != '^')
      continue;
    const auto cells = Cells(line);
    // The '^' stays in the key: "^ok" is stored, and looked up, as "^ok".
    const std::string key(cells.front());
    for (size_t i = 0; i < file.availableLangs.size(); ++i) {
      auto& table = file.langs[file.availableLangs[i]];
      if (i + 1 >= cells.size()) {
        file.warnings.push_back("key " + key + " has no text for " +
                                std::string(NameOf(file.availableLangs[i])));
        continue;
      }
      // I18N::getValue treats an empty text as missing, so an empty cell becomes one space and
      // shows as blank.
      std::string value = cells[i + 1].empty() ? std::string(" ") : std::string(cells[i + 1]);
      // emplace leaves an existing entry alone, and the break skips the repeated line's other
      // languages too.
      if (!table.emplace(key, std::move(value)).second) {
        file.warnings.push_back("key " + key + " repeated; its first text is kept");
        break;
      }
    }
  }
  return file;
}

}  // namespace game
