#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

// Command-line options of the game executable.
struct AppOptions {
  bool headless = false;
  std::optional<long> frames;  // run this many frames, then exit
  std::string contentDir;      // where content/ lives
  std::string settingsFile;    // an overlay over the default settings
  std::string dataDir;         // the app data directory
  bool showHelp = false;

  // Parses argv; on a bad argument returns nothing and fills `error`.
  static std::optional<AppOptions> Parse(const std::vector<std::string>& args, std::string& error);
  static const char* Usage();
};

}  // namespace app
