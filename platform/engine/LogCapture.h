#pragma once

#include <string>
#include <vector>

#include "platform/engine/Log.h"

namespace engine {

// Collects log lines while alive, for tests that check what was reported.
class LogCapture {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };

  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<Line> Lines() const;
  bool Contains(LogLevel level, std::string_view fragment) const;
  size_t Count(LogLevel level) const;
  void Clear();

 private:
  mutable std::mutex m_mutex;
  std::vector<Line> m_lines;
  Log::Sink m_previous;
};

}  // namespace engine
