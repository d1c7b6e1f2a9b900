#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace services {

using AnalyticsValue = std::variant<std::string, int64_t>;

struct AnalyticsParameter {
  std::string name;
  AnalyticsValue value;
  bool operator==(const AnalyticsParameter&) const = default;
};

struct AnalyticsEvent {
  std::string name;
  std::vector<AnalyticsParameter> parameters;  // in the order given
  bool operator==(const AnalyticsEvent&) const = default;
};

// An analytics agent: events are queued and sent in batches, in call order, without ever
// blocking the caller. Main thread only.
class AnalyticsAgent {
 public:
  virtual ~AnalyticsAgent() = default;
  virtual void LogEvent(AnalyticsEvent event) = 0;
};

// The second analytics and crash-report agent. It must be started before it sends anything.
struct CrashAgentOptions {
  std::string apiKey;
  bool crashReporting = true;
  bool logging = true;
  enum class LogLevel { Verbose, Debug, Info, Warning, Error } logLevel = LogLevel::Verbose;
};

class CrashReportAgent : public AnalyticsAgent {
 public:
  virtual void Start(CrashAgentOptions options) = 0;
  virtual bool IsStarted() const = 0;
  // A line of the crash report's text log, sent with the agent's events (as "log" with its
  // "message"). Diagnostics only: never a token or a receipt.
  virtual void Log(const std::string& line) { LogEvent({"log", {{"message", line}}}); }
};

}  // namespace services
