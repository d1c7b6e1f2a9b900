/*
 * Checks how the game's data directory is picked from three candidate sources and then created on
 * disk. The choice is tested first as a plain function of its inputs, without touching the file
 * system. The later tests resolve real paths below a temporary root and look at modes, return
 * values and logged errors.
 */
#include "platform/storage/AppDataDirectory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <optional>
#include <vector>

#include "platform/engine/LogCapture.h"
#include "tests/platform/storage/TempDirectory.h"

namespace storage {
namespace {

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;

// The sources are listed as setting, XDG data home, home. An expected nullopt means that no source
// was usable.
struct ChoiceCase {
  const char* name;
  AppDataDirectory::Sources sources;
  std::optional<fs::path> expected;
};

TEST(AppDataDirectoryTest, ChoosesSettingThenXdgDataHomeThenHome) {
  const std::vector<ChoiceCase> cases = {
      {"setting wins", {"/games/data", "/xdg", "/home/p"}, fs::path("/games/data")},
      {"setting with a trailing slash", {"/games/data/", "", ""}, fs::path("/games/data")},
      {"xdg before home", {"", "/xdg", "/home/p"}, fs::path("/xdg/quillmere")},
      {"home last", {"", "", "/home/p"}, fs::path("/home/p/.local/share/quillmere")},
      {"relative xdg is ignored",
       {"", "xdg", "/home/p"},
       fs::path("/home/p/.local/share/quillmere")},
      {"nothing set", {"", "", ""}, std::nullopt},
  };
  for (const ChoiceCase& c : cases) {
    EXPECT_EQ(AppDataDirectory::Choose(c.sources), c.expected) << c.name;
  }
}

// The mask drops the file type bits and keeps the permissions. If stat fails, the zeroed struct
// gives mode 0, which matches neither 0700 nor 0750.
mode_t ModeOf(const fs::path& path) {
  struct stat info {};
  stat(path.c_str(), &info);
  return info.st_mode & 0777;
}

TEST(AppDataDirectoryTest, CreatesTheMissingDirectoryPrivately) {
  testing::TempDirectory root;
  const fs::path home = root.Path() / "home";
  // Not even "home" exists yet, so the whole chain down to "quillmere" has to be created.
  const std::optional<fs::path> resolved = AppDataDirectory::Resolve({"", "", home.string()});
  ASSERT_EQ(resolved, home / ".local/share/quillmere");
  EXPECT_TRUE(fs::is_directory(*resolved));
  EXPECT_EQ(ModeOf(*resolved), 0700u);
  // Resolving again finds it and leaves it as it is.
  EXPECT_EQ(AppDataDirectory::Resolve({"", "", home.string()}), resolved);
}

TEST(AppDataDirectoryTest, LeavesAnExistingDirectoryModeAlone) {
  testing::TempDirectory root;
  const fs::path existing = root.Path() / "shared";
  fs::create_directory(existing);
  // Set by chmod because the umask could trim a mode given at creation. 0750 differs from the 0700
  // of new directories, so a reset would show.
  chmod(existing.c_str(), 0750);
  EXPECT_EQ(AppDataDirectory::Resolve({existing.string(), "", ""}), existing);
  EXPECT_EQ(ModeOf(existing), 0750u);
}

TEST(AppDataDirectoryTest, ReportsWhenNoDirectoryCanBeHad) {
  testing::TempDirectory root;
  const fs::path file = root.Path() / "a file";
  std::ofstream(file) << "not a directory";

  // In order: the path is a regular file, its parent is a regular file, and no source is given.
  const std::vector<AppDataDirectory::Sources> failing = {
      {file.string(), "", ""},
      {(file / "below").string(), "", ""},
      {"", "", ""},
  };
  for (const auto& sources : failing) {
    // A capture for each case, so the count of one error applies to that case alone.
    LogCapture log;
    EXPECT_EQ(AppDataDirectory::Resolve(sources), std::nullopt) << sources.setting;
    EXPECT_EQ(log.Count(LogLevel::Error), 1u) << sources.setting;
  }
}

}  // namespace
}  // namespace storage
