/*
 * Picks one folder for the game's files and makes sure it exists. Choose only decides between
 * three strings and leaves the disk alone; Resolve calls it first, then has the folder made, and
 * gives nullopt if either step fails.
 */
#include "platform/storage/AppDataDirectory.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "platform/engine/Log.h"

namespace storage {

namespace {

namespace fs = std::filesystem;
using engine::Log;

constexpr const char* kAppFolder = "quillmere";

std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  // A string cannot be built from null, so an unset variable becomes empty, the same as one set to
  // nothing.
  return value != nullptr ? value : "";
}

bool MakePrivateDirectory(const fs::path& directory) {
  std::error_code error;
  if (fs::is_directory(directory, error))
    return true;
  // The lookup above may leave an error for a missing folder. A bare name like "saves" has no
  // parent to create, so that stale error would count as a failure below.
  error.clear();
  if (directory.has_parent_path())
    fs::create_directories(directory.parent_path(), error);
  if (error) {
    Log::Error("storage: cannot create " + directory.parent_path().string() + ": " +
               error.message());
    return false;
  }
  // EEXIST with a directory in place means something else made it since the first check, which
  // serves as well.
  if (mkdir(directory.c_str(), 0700) == 0 || (errno == EEXIST && fs::is_directory(directory))) {
    return true;
  }
  Log::Error("storage: cannot create " + directory.string() + ": " + std::strerror(errno));
  return false;
}

}  // namespace

AppDataDirectory::Sources AppDataDirectory::FromEnvironment(std::string setting) {
  return {std::move(setting), EnvironmentValue("XDG_DATA_HOME"), EnvironmentValue("HOME")};
}

std::optional<fs::path> AppDataDirectory::Choose(const Sources& sources) {
  if (!sources.setting.empty()) {
    const fs::path setting(sources.setting);
    // "dir/" names the same folder as "dir"; mkdir wants the latter.
    return setting.has_filename() ? setting : setting.parent_path();
  }
  // A relative XDG_DATA_HOME is invalid and must be ignored.
  if (fs::path xdg(sources.xdgDataHome); xdg.is_absolute())
    return xdg / kAppFolder;
  if (!sources.home.empty())
    return fs::path(sources.home) / ".local" / "share" / kAppFolder;
  return std::nullopt;
}

std::optional<fs::path> AppDataDirectory::Resolve(const Sources& sources) {
  std::optional<fs::path> directory = Choose(sources);
  if (!directory) {
    Log::Error("storage: no app data directory: neither a setting, XDG_DATA_HOME nor HOME is set");
    return std::nullopt;
  }
  if (!MakePrivateDirectory(*directory))
    return std::nullopt;
  return directory;
}

}  // namespace storage
