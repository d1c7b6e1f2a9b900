/*
 * Turns each message into a call to the installed sink or a stamped line on stderr. The three
 * level methods all go through Write, which holds one process-wide mutex while it reads the sink
 * and delivers the message, so lines from different threads don't mix and SetSink can't swap the
 * sink halfway.
 */
#include "platform/engine/Log.h"

#include <cstdio>
#include <string>

namespace engine {

namespace {

std::mutex& LogMutex() {
  static std::mutex mutex;
  return mutex;
}

// A function-local static, so logging from another file's static constructor finds it already
// built.
Log::Sink& CurrentSink() {
  static Log::Sink sink;
  return sink;
}

std::chrono::steady_clock::time_point ProcessStart() {
  static const auto start = std::chrono::steady_clock::now();
  return start;
}

// Taken while static objects are made, so lines count from the start of the process.
[[maybe_unused]] const auto g_processStart = ProcessStart();

}  // namespace

void Log::Info(std::string_view message) {
  Write(LogLevel::Info, message);
}
void Log::Warning(std::string_view message) {
  Write(LogLevel::Warning, message);
}
void Log::Error(std::string_view message) {
  Write(LogLevel::Error, message);
}

void Log::Write(LogLevel level, std::string_view message) {
  // The sink runs with this lock held and the mutex is not recursive, so a sink must not log or
  // call SetSink.
  std::lock_guard lock(LogMutex());
  if (CurrentSink()) {
    CurrentSink()(level, message);
    return;
  }
  const std::string line =
      FormatLine(level, message, std::chrono::steady_clock::now() - ProcessStart());
  std::fwrite(line.data(), 1, line.size(), stderr);
}

std::string Log::FormatLine(LogLevel level, std::string_view message,
                            std::chrono::steady_clock::duration sinceStart) {
  const double seconds = std::chrono::duration<double>(sinceStart).count();
  char stamp[32];
  // Pads to nine characters with milliseconds: 1.5 s at Info gives "[    1.500] [info] " before
  // the message.
  std::snprintf(stamp, sizeof stamp, "[%9.3f] ", seconds);
  std::string line(stamp);
  line += '[';
  line += LevelName(level);
  line += "] ";
  line += message;
  line += '\n';
  return line;
}

Log::Sink Log::SetSink(Sink sink) {
  std::lock_guard lock(LogMutex());
  Sink previous = std::move(CurrentSink());
  CurrentSink() = std::move(sink);
  return previous;
}

std::string_view Log::LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  // Reached only by a value outside the enum.
  return "?";
}

}  // namespace engine
