/*
 * Finds the shipped folders by climbing from the executable's own folder and testing, at each
 * level, first a plain folder and then the share/quillmere one. A folder counts only if it holds a
 * known entry, so an unrelated folder of the same name is passed over. Filesystem errors are taken
 * as "not here" and do not throw.
 */
#include "app/AppPaths.h"

#include <system_error>

namespace app {

namespace fs = std::filesystem;

namespace {

bool HoldsContent(const fs::path& folder) {
  std::error_code error;
  return fs::is_regular_file(folder / "settings.json", error);
}

bool HoldsArt(const fs::path& folder) {
  std::error_code error;
  return fs::is_directory(folder / "1x", error);
}

}  // namespace

fs::path AppPaths::ArtDirectory(const fs::path& executable) {
  std::error_code error;
  // Links are resolved first, so a game started through a symlink is searched for from where it
  // really lies.
  fs::path folder = fs::weakly_canonical(executable, error).parent_path();
  if (error || folder.empty())
    return {};
  // Level 0 is the executable's folder, so up to five folders are tried. From
  // /opt/build/app/quillmere, level 0 tries /opt/build/app/art and level 1 finds /opt/build/art.
  // The climb ends early at the root, which is its own parent.
  for (int level = 0; level <= kParentLevels; ++level) {
    if (HoldsArt(folder / "art"))
      return folder / "art";
    if (HoldsArt(folder / "share" / "quillmere" / "art"))
      return folder / "share" / "quillmere" / "art";
    if (!folder.has_parent_path() || folder.parent_path() == folder)
      break;
    folder = folder.parent_path();
  }
  return {};
}

fs::path AppPaths::ContentDirectory(const std::string& given, const fs::path& executable) {
  // A given folder is returned unchecked, so a wrong one shows up only when its files are read.
  if (!given.empty())
    return given;
  std::error_code error;
  fs::path folder = fs::weakly_canonical(executable, error).parent_path();
  if (!error && !folder.empty()) {
    for (int level = 0; level <= kParentLevels; ++level) {
      if (HoldsContent(folder / "content"))
        return folder / "content";
      if (HoldsContent(folder / "share" / "quillmere" / "content"))
        return folder / "share" / "quillmere" / "content";
      if (!folder.has_parent_path() || folder.parent_path() == folder)
        break;
      folder = folder.parent_path();
    }
  }
  return "content";
}

fs::path AppPaths::Executable(const char* argv0) {
  std::error_code error;
  fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (!error)
    return self;
  return argv0 != nullptr ? fs::path(argv0) : fs::path();
}

}  // namespace app
