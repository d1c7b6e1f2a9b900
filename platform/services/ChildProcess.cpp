/*
 * Launches helper programs through posix_spawnp and looks after their pipes and exit status. Start
 * hands the pid and the write end of the input pipe to a detached thread and returns at once. Run
 * stays on the calling thread: it drains the output, then waits for the exit. Both close their own
 * copy of the program's pipe end right after Spawn, whether or not the program started.
 */
#include "platform/services/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <thread>

extern char** environ;

namespace services {

namespace {

// Takes over `fd`. A pipe may accept only part of the text, so the loop goes on from the last byte
// taken; the close at the end is what tells the reader that its input is complete.
void Feed(int fd, const std::string& text) {
  size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n <= 0)
      break;
    written += static_cast<size_t>(n);
  }
  ::close(fd);
}

// Standard input and output come from the given descriptors, or /dev/null when one is -1;
// standard error always goes to /dev/null. The pid, or -1 when the program could not start.
pid_t Spawn(const std::vector<std::string>& argv, int inputFd, int outputFd) {
  if (argv.empty() || argv.front().empty())
    return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (inputFd >= 0)
    posix_spawn_file_actions_adddup2(&actions, inputFd, STDIN_FILENO);
  else
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (outputFd >= 0)
    posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
  else
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // These pointers borrow the strings of `argv`, which must stay unchanged until the spawn call
  // returns. The closing null marks the end of the list.
  std::vector<char*> args;
  for (const std::string& arg : argv)
    args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0 ? pid : -1;
}

int64_t MillisecondsLeft(std::chrono::steady_clock::time_point deadline) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                               std::chrono::steady_clock::now())
      .count();
}

// Stops at the end of the output, on an error or at the deadline; whatever was read by then stays
// in `output`.
void ReadUntil(int fd, std::string& output, std::chrono::steady_clock::time_point deadline) {
  char buffer[512];
  while (true) {
    const int64_t left = MillisecondsLeft(deadline);
    if (left <= 0)
      return;
    pollfd readable{fd, POLLIN, 0};
    if (::poll(&readable, 1, static_cast<int>(left)) <= 0)
      return;
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got <= 0)
      return;
    output.append(buffer, static_cast<size_t>(got));
  }
}

int WaitUntil(pid_t pid, std::chrono::steady_clock::time_point deadline) {
  int status = 0;
  while (true) {
    // A program ended by a signal has no exit status of its own and also gives -1.
    if (::waitpid(pid, &status, WNOHANG) == pid)
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (MillisecondsLeft(deadline) <= 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return -1;
    }
    ::usleep(10000);
  }
}

}  // namespace

bool ChildProcess::Start(const std::vector<std::string>& argv, std::optional<std::string> input) {
  int inputFds[2] = {-1, -1};
  // Close-on-exec keeps the write end out of the helper, which would otherwise hold its own input
  // open and never see it end. The duplicate made on standard input does not carry the flag.
  if (input && ::pipe2(inputFds, O_CLOEXEC) != 0)
    return false;
  const pid_t pid = Spawn(argv, inputFds[0], -1);
  if (input)
    ::close(inputFds[0]);
  if (pid < 0) {
    if (input)
      ::close(inputFds[1]);
    return false;
  }
  const int inputFd = inputFds[1];
  std::thread([pid, inputFd, text = std::move(input)] {
    // A helper that quits without reading its input must not end the game: the signal of
    // the broken pipe stays blocked on this thread, and the write just fails.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
    if (inputFd >= 0)
      Feed(inputFd, *text);
    int status = 0;
    ::waitpid(pid, &status, 0);
  }).detach();
  return true;
}

int ChildProcess::Run(const std::vector<std::string>& argv, std::string& output, int timeoutMs) {
  int outputFds[2];
  if (::pipe2(outputFds, O_CLOEXEC) != 0)
    return -1;
  const pid_t pid = Spawn(argv, -1, outputFds[1]);
  ::close(outputFds[1]);
  if (pid < 0) {
    ::close(outputFds[0]);
    return -1;
  }
  // One deadline covers both steps: with a `timeoutMs` of 5000 and output that ends after 1200 ms,
  // 3800 ms are left for the exit.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  ReadUntil(outputFds[0], output, deadline);
  ::close(outputFds[0]);
  return WaitUntil(pid, deadline);
}

}  // namespace services
