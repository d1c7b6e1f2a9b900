#pragma once

#include <optional>
#include <string>
#include <vector>

namespace services {

// Starts a desktop helper program with an argument vector, never through a shell, so no
// argument is ever read as shell syntax. It runs on its own: a background thread feeds it
// the optional input and collects it when it ends, so no zombie is left.
class ChildProcess {
 public:
  // The program is looked up in PATH unless it names a path. False when it could not start.
  static bool Start(const std::vector<std::string>& argv,
                    std::optional<std::string> input = std::nullopt);
};

}  // namespace services
