#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/engine/Log.h"

namespace services::testing {

// Records the platform log (from any thread) while it lives; restores the previous sink after.
class LogRecorder {
 public:
  LogRecorder() {
    m_previous = engine::Log::SetSink([this](engine::LogLevel, std::string_view line) {
      std::lock_guard lock(m_mutex);
      m_lines.emplace_back(line);
    });
  }
  ~LogRecorder() { engine::Log::SetSink(m_previous); }

  bool Contains(const std::string& text) const {
    std::lock_guard lock(m_mutex);
    for (const std::string& line : m_lines) {
      if (line.find(text) != std::string::npos)
        return true;
    }
    return false;
  }
  std::vector<std::string> Lines() const {
    std::lock_guard lock(m_mutex);
    return m_lines;
  }

 private:
  engine::Log::Sink m_previous;
  mutable std::mutex m_mutex;
  std::vector<std::string> m_lines;
};

}  // namespace services::testing
