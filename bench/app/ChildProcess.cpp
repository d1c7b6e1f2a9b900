/*
 * Starts a program with posix_spawn, blocks until it ends and turns the kernel's usage record into
 * a Result. Run puts the wrapper's words before the arguments, lays the extra variables over the
 * environment and makes pointer arrays of both for the spawn call. A failed spawn or wait returns
 * early with `error` set and the figures still at their defaults.
 */
#include "bench/app/ChildProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>

extern char** environ;

namespace bench {

namespace {

double Ms(const timeval& time) {
  return static_cast<double>(time.tv_sec) * 1000.0 + static_cast<double>(time.tv_usec) / 1000.0;
}

// The environment with `extra` over it.
std::vector<std::string> Environment(const std::vector<std::string>& extra) {
  // Only names are compared: an extra "LANG=en_US.UTF-8" drops an inherited "LANG=C".
  std::set<std::string> replaced;
  for (const std::string& entry : extra)
    replaced.insert(entry.substr(0, entry.find('=')));
  std::vector<std::string> all;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    if (replaced.count(text.substr(0, text.find('='))) == 0)
      all.push_back(text);
  }
  all.insert(all.end(), extra.begin(), extra.end());
  return all;
}

// The pointers aim into `strings`, which must outlive them unchanged; the closing null marks the
// array's end for posix_spawn.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& text : strings)
    pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// The words of QM_BENCH_CHILD_WRAPPER ("heaptrack -o /tmp/run"), which the child runs under.
std::vector<std::string> Wrapper() {
  std::vector<std::string> words;
  const char* wrapper = std::getenv("QM_BENCH_CHILD_WRAPPER");
  // An unset variable gives null, which a string can't be built from; the empty text yields no
  // words.
  std::istringstream text(wrapper ? wrapper : "");
  for (std::string word; text >> word;)
    words.push_back(word);
  return words;
}

}  // namespace

ChildProcess::Result ChildProcess::Run(const std::vector<std::string>& argv,
                                       const std::vector<std::string>& extraEnv,
                                       const std::filesystem::path& out,
                                       const std::filesystem::path& err) {
  Result result;
  std::vector<std::string> args = Wrapper();
  args.insert(args.end(), argv.begin(), argv.end());
  std::vector<std::string> env = Environment(extraEnv);
  // Taken once both lists are complete, since a later insert could move the strings.
  std::vector<char*> argp = Pointers(args);
  std::vector<char*> envp = Pointers(env);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  // Standard input reads end of file at once, so the child can't wait on the terminal.
  posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const auto started = std::chrono::steady_clock::now();
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, argp[0], &files, nullptr, argp.data(), envp.data());
  posix_spawn_file_actions_destroy(&files);
  if (spawned != 0) {
    // posix_spawn returns its error number, so errno is not consulted here.
    result.error = "cannot start " + argv[0] + ": " + std::strerror(spawned);
    return result;
  }
  result.started = true;
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0) {
    // A signal handled here can interrupt the wait while the child still runs, so EINTR waits
    // again.
    if (errno != EINTR) {
      result.error = std::string("wait4: ") + std::strerror(errno);
      return result;
    }
  }
  result.wallMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.cpuMs = Ms(usage.ru_utime) + Ms(usage.ru_stime);
  result.peakRssMb = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
  return result;
}

double ChildProcess::SpawnerPeakMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

}  // namespace bench
