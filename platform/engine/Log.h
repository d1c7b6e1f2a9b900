#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

// The platform log. Thread-safe; writes time-stamped lines to stderr unless a sink is
// installed (tests install one to read what was logged).
class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  static void Info(std::string_view message);
  static void Warning(std::string_view message);
  static void Error(std::string_view message);
  static void Write(LogLevel level, std::string_view message);

  // Replaces the sink; returns the previous one. An empty sink means stderr.
  static Sink SetSink(Sink sink);

  static std::string_view LevelName(LogLevel level);
  // A line as stderr gets it: the time since the process started (monotonic, in seconds),
  // the level and the message.
  static std::string FormatLine(LogLevel level, std::string_view message,
                                std::chrono::steady_clock::duration sinceStart);
};

}  // namespace engine
