#pragma once

#include <optional>
#include <string>
#include <vector>

namespace services {

// Starts desktop helper programs with an argument vector, never through a shell, so no
// argument is ever read as shell syntax. Programs are looked up in PATH unless they name a path.
class ChildProcess {
 public:
  // Runs the program on its own: a background thread feeds it the optional input and
  // collects it when it ends, so no zombie is left. False when it could not start.
  static bool Start(const std::vector<std::string>& argv,
                    std::optional<std::string> input = std::nullopt);

  // Runs the program to its end and returns its exit status, or -1 when it could not run or
  // was stopped for taking longer than `timeoutMs`. Standard output goes to `output`.
  static int Run(const std::vector<std::string>& argv, std::string& output, int timeoutMs);
};

}  // namespace services
