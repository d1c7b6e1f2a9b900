#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace storage {

// Where the game keeps its files: the explicit setting when given, else
// $XDG_DATA_HOME/quillmere, else $HOME/.local/share/quillmere.
class AppDataDirectory {
 public:
  // The places to choose from; an empty text means "not set".
  struct Sources {
    std::string setting;
    std::string xdgDataHome;
    std::string home;
  };

  // The setting together with XDG_DATA_HOME and HOME from this process's environment.
  static Sources FromEnvironment(std::string setting);

  // The chosen directory, created with mode 0700 when missing (its parents with the usual
  // mode); nullopt, logged, when nothing is set or the directory cannot be made.
  static std::optional<std::filesystem::path> Resolve(const Sources& sources);
  static std::optional<std::filesystem::path> Resolve(std::string setting) {
    return Resolve(FromEnvironment(std::move(setting)));
  }

  // The choice alone, without touching the file system.
  static std::optional<std::filesystem::path> Choose(const Sources& sources);
};

}  // namespace storage
