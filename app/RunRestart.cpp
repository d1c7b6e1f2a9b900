/*
 * Prepares the command line for the next start and then overwrites the running process with it.
 * The argument list leaves out the program name, which Exec puts in front as argv[0].
 */
#include "app/RunRestart.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/engine/Log.h"

namespace app {

std::vector<std::string> RunRestart::NextArguments(const std::vector<std::string>& arguments,
                                                   const std::filesystem::path& dataDir,
                                                   int resumeLine,
                                                   std::optional<long> secondsLeft) {
  std::vector<std::string> next;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Dropping earlier values keeps the list from growing with each restart.
    if (argument == "--data-dir" || argument == "--script-from" || argument == "--time-limit") {
      ++i;  // and its value
      continue;
    }
    next.push_back(argument);
  }
  next.insert(next.end(),
              {"--data-dir", dataDir.string(), "--script-from", std::to_string(resumeLine)});
  // Zero or less is passed on as 1; with no limit the option stays out.
  if (secondsLeft)
    next.insert(next.end(), {"--time-limit", std::to_string(std::max(*secondsLeft, 1L))});
  return next;
}

int RunRestart::Exec(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  // Only fills argv[0]: the image comes from /proc/self/exe, so no path lookup depends on it. The
  // pointers borrow from the strings, which must outlive the execv call.
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  engine::Log::Info("restarting the game for the script's next steps");
  ::execv("/proc/self/exe", argv.data());
  engine::Log::Error(std::string("cannot start the game again: ") + std::strerror(errno));
  return 1;
}

}  // namespace app
