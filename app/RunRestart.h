#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {

// A script's restart step: the game ends as it does at any exit and the same program starts
// again in the same process, on the same data directory, going on at the script's next step
// and within what is left of the run's time limit.
class RunRestart {
 public:
  // The arguments of the next start: those of this one with the data directory, the line to
  // go on from and the seconds left put in place of any given before.
  static std::vector<std::string> NextArguments(const std::vector<std::string>& arguments,
                                                const std::filesystem::path& dataDir,
                                                int resumeLine, std::optional<long> secondsLeft);
  // Replaces this process with `program` started with `arguments`; returns only when that
  // fails (status 1).
  static int Exec(const std::string& program, const std::vector<std::string>& arguments);
};

}  // namespace app
