#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace bench {

// The game's command line for a scripted run against a local devserver, as the benchmarks that
// run the game as a child process start it: the built executable on the shipped content.
struct GameCommand {
  std::filesystem::path script;
  std::filesystem::path settings;  // the devserver's overlay
  std::filesystem::path dataDir;
  int timeLimitSeconds = 60;
  bool window = false;  // else --headless
  bool reportTiming = false;

  std::vector<std::string> Arguments() const;
};

}  // namespace bench
