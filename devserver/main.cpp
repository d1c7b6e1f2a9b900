// quillmere-devserver: the local game server and hosted-service emulators.
#include <signal.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include "devserver/server/DevServer.h"

namespace {

void PrintUsage() {
  std::cerr << "usage: quillmere-devserver --data-dir DIR --port N [--admin-port M] [--seed S]\n"
               "         [--tables DIR] [--content-dir DIR] [--social-users FILE]\n"
               "         [--threads N] [--header-deadline-ms N] [--password-iterations N]\n";
}

// QM_SOURCE_DIR is fixed when the program is built. If the tree is not on this machine, the result
// is an empty path rather than an error.
std::filesystem::path DefaultUnderRepo(const char* relative) {
  std::filesystem::path path = std::filesystem::path(QM_SOURCE_DIR) / relative;
  return std::filesystem::is_directory(path) ? path : std::filesystem::path();
}

// Accepts a decimal number only if nothing follows it and it lies within min and max, both
// included. "80x" stops at the x and is refused; on failure `out` keeps its old value.
bool ParseInteger(const char* text, long long min, long long max, long long& out) {
  char* end = nullptr;
  // strtoll sets errno on overflow but never clears it, so a value left by an earlier call would
  // reject a good number.
  errno = 0;
  long long value = std::strtoll(text, &end, 10);
  if (errno != 0 || !end || *end != '\0' || value < min || value > max)
    return false;
  out = value;
  return true;
}

// Flags come in pairs of name and value. A number out of range makes its branch's condition false,
// so "--threads 2" falls through to the last else and fails just like an unknown flag.
bool ParseOptions(int argc, char** argv, devserver::DevServer::Options& options) {
  bool hasDataDir = false;
  bool hasPort = false;
  options.tablesDir = DefaultUnderRepo("content/tables");
  options.contentDir = DefaultUnderRepo("content/remote");
  for (int i = 1; i < argc; ++i) {
    std::string flag = argv[i];
    if (i + 1 >= argc)
      return false;
    const char* value = argv[++i];
    long long number = 0;
    if (flag == "--data-dir") {
      options.dataDir = value;
      hasDataDir = true;
    } else if (flag == "--port" && ParseInteger(value, 0, 65535, number)) {
      options.port = static_cast<int>(number);
      hasPort = true;
    } else if (flag == "--admin-port" && ParseInteger(value, 0, 65535, number)) {
      options.adminPort = static_cast<int>(number);
    } else if (flag == "--seed" && ParseInteger(value, 0, INT64_MAX, number)) {
      options.seed = static_cast<uint64_t>(number);
    } else if (flag == "--tables") {
      options.tablesDir = value;
    } else if (flag == "--content-dir") {
      options.contentDir = value;
    } else if (flag == "--social-users") {
      options.socialUsers = value;
    } else if (flag == "--threads" && ParseInteger(value, 4, 1024, number)) {
      options.threads = static_cast<int>(number);
    } else if (flag == "--header-deadline-ms" && ParseInteger(value, 50, 600000, number)) {
      options.headerDeadlineMs = static_cast<int>(number);
    } else if (flag == "--password-iterations" && ParseInteger(value, 1000, 10000000, number)) {
      options.passwordIterations = static_cast<int>(number);
    } else {
      return false;
    }
  }
  // The two flags are tracked apart from the values because 0 is an accepted port and so cannot
  // mean "not given".
  return hasDataDir && hasPort;
}

}  // namespace

int main(int argc, char** argv) {
  devserver::DevServer::Options options;
  if (!ParseOptions(argc, argv, options)) {
    PrintUsage();
    return 2;
  }
  // Block the stop signals in every thread; the main thread waits for them below.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // New threads inherit this mask, so it must be set before the DevServer is built. An unmasked
  // thread could take SIGTERM with its default action and end the process without Stop.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // Writing to a socket the peer has closed then fails with EPIPE instead of killing the process.
  signal(SIGPIPE, SIG_IGN);
  try {
    devserver::DevServer server(options);
    server.Start();
    // std::endl flushes, so a parent process reading stdout through a pipe sees the ports while
    // the main thread waits below.
    std::cout << "quillmere-devserver: https://127.0.0.1:" << server.Port()
              << " (admin http://127.0.0.1:" << server.AdminPort() << ")" << std::endl;
    int received = 0;
    // The signal is taken here in ordinary code, not in a handler, so Stop may lock, join and do
    // I/O.
    sigwait(&stopSignals, &received);
    server.Stop();
  } catch (const std::exception& error) {
    std::cerr << "quillmere-devserver: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
