/*
 * Carries a bot run's totals across restarts of the program and words its final line. HandOn
 * writes the totals into environment variables before a restart, and FromEnvironment reads them
 * back in the program started next, so the two must agree on names and formats. Making the fresh
 * data folder is independent of both.
 */
#include "app/BotRun.h"

#include <stdlib.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace app {

namespace {

constexpr const char* kRequestsVariable = "QUILLMERE_BOT_REQUESTS";
constexpr const char* kStartedVariable = "QUILLMERE_BOT_STARTED_NS";
constexpr const char* kDataDirVariable = "QUILLMERE_BOT_DATA_DIR";

// Returns nothing for a variable that is unset, empty, negative, too large or followed by other
// text, so a damaged value acts like a missing one.
std::optional<long long> NumberOf(const char* variable) {
  const char* text = std::getenv(variable);
  if (text == nullptr)
    return std::nullopt;
  long long value = 0;
  const char* end = text + std::strlen(text);
  auto [ptr, ec] = std::from_chars(text, end, value);
  if (ec != std::errc() || ptr != end || value < 0)
    return std::nullopt;
  return value;
}

}  // namespace

// With no variables set, as on a first start, this gives 0 requests, no start time and no folder.
BotRun::Carried BotRun::FromEnvironment() {
  Carried carried;
  carried.requests = static_cast<uint64_t>(NumberOf(kRequestsVariable).value_or(0));
  // The count is nanoseconds since the steady clock's epoch. It still means the same moment after
  // a restart because on Linux that clock is shared by all processes until the machine reboots.
  if (const auto started = NumberOf(kStartedVariable))
    carried.started = std::chrono::steady_clock::time_point(std::chrono::nanoseconds(*started));
  if (const char* dir = std::getenv(kDataDirVariable))
    carried.ownDataDir = dir;
  return carried;
}

void BotRun::HandOn(const Carried& carried) {
  ::setenv(kRequestsVariable, std::to_string(carried.requests).c_str(), 1);
  if (carried.started) {
    const auto ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(carried.started->time_since_epoch());
    ::setenv(kStartedVariable, std::to_string(ns.count()).c_str(), 1);
  }
  // An empty folder clears the variable, so that a folder inherited from an earlier start is not
  // taken for this run's own.
  if (carried.ownDataDir.empty())
    ::unsetenv(kDataDirVariable);
  else
    ::setenv(kDataDirVariable, carried.ownDataDir.c_str(), 1);
}

std::string BotRun::Summary(const Outcome& outcome) {
  const bool passed = outcome.failure.empty();
  std::string steps = std::to_string(outcome.steps) + (outcome.steps == 1 ? " step" : " steps");
  if (!passed)
    steps = std::to_string(outcome.stepsDone) + " of " + steps;
  char numbers[96];
  std::snprintf(numbers, sizeof numbers, "%llu requests, %.1f s",
                static_cast<unsigned long long>(outcome.requests), outcome.seconds);
  return "bot: " + outcome.script + ", " + steps + ", " + numbers + ", " +
         (passed ? "passed" : "failed " + outcome.failure);
}

std::optional<std::filesystem::path> BotRun::MakeFreshDataDirectory(
    const std::filesystem::path& parent, std::string& error) {
  // mkdtemp replaces the six X characters in place, so it needs a writable, null-terminated copy
  // of the pattern. It makes just the last folder: `parent` must already exist.
  std::string pattern = (parent / "quillmere-bot-XXXXXX").string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  // mkdtemp makes the folder with mode 0700 and never hands out one that exists.
  if (::mkdtemp(name.data()) == nullptr) {
    error = "cannot make a data folder in " + parent.string() + ": " + std::strerror(errno);
    return std::nullopt;
  }
  return std::filesystem::path(name.data());
}

}  // namespace app
