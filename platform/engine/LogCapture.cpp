/*
 * Installs a sink that copies each message into a list and puts the previous sink back on
 * destruction. The list has its own mutex because messages may arrive from other threads while a
 * test reads it.
 */
#include "platform/engine/LogCapture.h"

namespace engine {

LogCapture::LogCapture() {
  m_previous = Log::SetSink([this](LogLevel level, std::string_view text) {
    std::lock_guard lock(m_mutex);
    m_lines.push_back({level, std::string(text)});
  });
}

// Captures must end in reverse order of creation, since each restores the sink it found.
LogCapture::~LogCapture() {
  Log::SetSink(std::move(m_previous));
}

std::vector<LogCapture::Line> LogCapture::Lines() const {
  std::lock_guard lock(m_mutex);
  return m_lines;
}

bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
  std::lock_guard lock(m_mutex);
  for (const auto& line : m_lines) {
    if (line.level == level && line.text.find(fragment) != std::string::npos)
      return true;
  }
  return false;
}

size_t LogCapture::Count(LogLevel level) const {
  std::lock_guard lock(m_mutex);
  size_t count = 0;
  for (const auto& line : m_lines)
    count += line.level == level ? 1 : 0;
  return count;
}

void LogCapture::Clear() {
  std::lock_guard lock(m_mutex);
  m_lines.clear();
}

}  // namespace engine
