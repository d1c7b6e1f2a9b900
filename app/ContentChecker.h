#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace app {

// Checks a content folder as the game will read it: every template parses, links and builds
// with its wired parts alive; every sprite address a template or table names is a sprite
// in the catalogue; every language key a template names is in both languages of the
// language file; every table column that names another table's row names one that exists;
// every picture a sprite names is among the vector art. A sprite without a picture is no
// fault (it is drawn from its descriptor) but is listed.
class ContentChecker {
 public:
  struct Report {
    std::vector<std::string> faults;  // "where: what", one per fault
    size_t templates = 0;
    size_t spriteAddresses = 0;
    size_t languageKeys = 0;
    size_t tableReferences = 0;
    size_t spritesWithArt = 0;
    std::vector<std::string> spritesWithoutArt;  // addresses, in catalogue order

    bool Passed() const { return faults.empty(); }
  };

  static Report Check(const std::filesystem::path& content);
};

}  // namespace app
