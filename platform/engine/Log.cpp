#include "platform/engine/Log.h"

#include <cstdio>

namespace engine {

namespace {

std::mutex& LogMutex() {
  static std::mutex mutex;
  return mutex;
}

Log::Sink& CurrentSink() {
  static Log::Sink sink;
  return sink;
}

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
  std::lock_guard lock(LogMutex());
  if (CurrentSink()) {
    CurrentSink()(level, message);
    return;
  }
  std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(LevelName(level).size()),
               LevelName(level).data(), static_cast<int>(message.size()), message.data());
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
  return "?";
}

}  // namespace engine
