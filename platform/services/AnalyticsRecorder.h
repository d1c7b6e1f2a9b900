#pragma once

#include <string>
#include <vector>

#include "platform/services/AnalyticsAgent.h"

namespace services {

// Keeps every event in memory, in call order (unit tests of the callers).
class AnalyticsRecorder final : public CrashReportAgent {
 public:
  void LogEvent(AnalyticsEvent event) override { m_events.push_back(std::move(event)); }
  void Start(CrashAgentOptions options) override {
    m_started = true;
    m_options = std::move(options);
  }
  bool IsStarted() const override { return m_started; }

  const std::vector<AnalyticsEvent>& Events() const { return m_events; }
  void Clear() { m_events.clear(); }
  const CrashAgentOptions& StartOptions() const { return m_options; }

 private:
  std::vector<AnalyticsEvent> m_events;
  CrashAgentOptions m_options;
  bool m_started = false;
};

}  // namespace services
