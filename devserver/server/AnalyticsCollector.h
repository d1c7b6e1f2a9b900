#pragma once
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

namespace devserver {

// The analytics collector: each event it accepts is appended, with its parameters in the order
// sent, as one JSON line to a file of the data directory; tests read them back. Events carry a
// client id, so a batch sent again after a lost reply is taken only once.
class AnalyticsCollector {
 public:
  static constexpr size_t kMaxEventsPerBatch = 500;
  static constexpr size_t kMaxParameters = 100;

  explicit AnalyticsCollector(std::filesystem::path file);

  struct Accepted {
    int accepted = 0;
    int duplicates = 0;
  };
  // Checks the whole batch first; throws std::invalid_argument and stores nothing when any
  // part is malformed.
  Accepted Append(const nlohmann::json& batch, int64_t nowMs);
  // Every stored event in arrival order; `agent` "" for all agents.
  nlohmann::ordered_json Events(const std::string& agent);
  void Reset();

 private:
  std::filesystem::path m_file;
  std::mutex m_mutex;
  std::set<std::string> m_seen;  // agent + "/" + event id
};

}  // namespace devserver
