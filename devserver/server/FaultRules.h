#pragma once
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace devserver {

// One test-control rule: which requests it matches and what it does to them.
struct FaultRule {
  int id = 0;
  std::string method;  // "" = any
  std::string route;   // full path, e.g. "/api/v1/player"; a trailing "*" matches a prefix
  std::string uid;     // "" = any caller
  int remaining = -1;  // calls left; -1 = until removed
  int status = 0;      // forced HTTP status (0 = none)
  bool apply = false;  // with a status: still run the real handler first
  int64_t delayMs = 0;
  std::string body;       // "", "null", "empty", "empty-object", "truncated", "wrong-kind", "text"
  std::string bodyText;   // for body "text"
  std::string batchEcho;  // "", "missing", "altered"
  int dropBatchResults = 0;  // leave this many results off the end of a batch reply
  std::string timeHeader;    // "", "missing", "garbled"
  bool drop = false;  // the handler runs, then the connection is cut after the reply's headers
};

// The active rules. The first matching rule applies; a rule with a count expires after it.
class FaultRules {
 public:
  static constexpr int64_t kMaxDelayMs = 120000;

  // Throws std::invalid_argument for a malformed rule.
  int Add(const nlohmann::json& json);
  std::optional<FaultRule> Take(const std::string& method, const std::string& path,
                                const std::string& uid);
  nlohmann::ordered_json List();
  bool Remove(int id);
  void Clear();

  static std::string MangleBody(const FaultRule& rule, const std::string& body);
  static nlohmann::ordered_json ToJson(const FaultRule& rule);

 private:
  static bool Matches(const FaultRule& rule, const std::string& method, const std::string& path,
                      const std::string& uid);
  std::mutex m_mutex;
  std::vector<FaultRule> m_rules;
  int m_nextId = 1;
};

}  // namespace devserver
