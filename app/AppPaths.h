#pragma once

#include <filesystem>
#include <string>

namespace app {

// Where the game finds its shipped content, wherever it was started from.
class AppPaths {
 public:
  // The game's content/ folder: `given` (--content) when set; else the first folder named
  // content/ that holds settings.json beside the executable or in one of its parent folders
  // (a build tree: build/app/quillmere), then share/quillmere/content/ of an install prefix;
  // else content/ of the working directory, as before.
  static std::filesystem::path ContentDirectory(const std::string& given,
                                                const std::filesystem::path& executable);

  // The sprites' rasterised pictures (a folder art/ holding 1x/), looked for as the content
  // is: beside the executable or in one of its parent folders (the build tree makes
  // build/art/), then share/quillmere/art/ of an install prefix; empty when there is none,
  // and every sprite is then drawn as its stand-in.
  static std::filesystem::path ArtDirectory(const std::filesystem::path& executable);

  // This process's executable (/proc/self/exe), else `argv0` as given.
  static std::filesystem::path Executable(const char* argv0);

  static constexpr int kParentLevels = 4;
};

}  // namespace app
