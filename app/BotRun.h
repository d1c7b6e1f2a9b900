#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace app {

// What a bot run (--bot) reports and where a fresh guest keeps its files.
class BotRun {
 public:
  struct Outcome {
    std::string script;  // the script file as given
    size_t stepsDone = 0;
    size_t steps = 0;
    uint64_t requests = 0;  // HTTP transfers begun
    double seconds = 0;
    std::string failure;  // empty: every step passed
  };

  // What a bot's earlier starts hand on to the next across the script's restart steps, through
  // the environment of the program started again: the requests already sent, when the first
  // start began, and the data folder it made (removed by the last start).
  struct Carried {
    uint64_t requests = 0;
    std::optional<std::chrono::steady_clock::time_point> started;
    std::string ownDataDir;
  };
  static Carried FromEnvironment();
  static void HandOn(const Carried& carried);

  // One line: "bot: FILE, 42 steps, 57 requests, 12.3 s, passed", or for a run that stopped
  // "bot: FILE, 12 of 42 steps, 20 requests, 31.0 s, failed at line 13: ...".
  static std::string Summary(const Outcome& outcome);

  // A new empty folder under `parent`, readable by this user only, which no earlier run has
  // used: a fresh installation with no identity or progress. Nothing, with `error`, when it
  // cannot be made.
  static std::optional<std::filesystem::path> MakeFreshDataDirectory(
      const std::filesystem::path& parent, std::string& error);
};

}  // namespace app
