/*
 * Keeps an ordered list of fault rules that arrive as JSON and are handed out to matching
 * requests. Add checks a whole rule before storing it, so the matching code can rely on a
 * non-empty route and known body names. Take returns a copy of the first match and uses up one of
 * its calls, and MangleBody turns such a copy into a changed reply body. One mutex guards the list
 * and the id counter; the static helpers touch neither.
 */
#include "devserver/server/FaultRules.h"

#include <algorithm>
#include <set>
#include <stdexcept>

namespace devserver {

// An absent member and an explicit null both give the fallback. A JSON kind error is rethrown as
// std::invalid_argument, the same type that Add throws for its own checks.
template <typename T>
static T Member(const nlohmann::json& json, const char* name, T fallback) {
  auto it = json.find(name);
  if (it == json.end() || it->is_null())
    return fallback;
  try {
    return it->get<T>();
  } catch (const nlohmann::json::exception&) {
    throw std::invalid_argument(std::string("bad value for ") + name);
  }
}

static void RequireOneOf(const std::string& value, const std::set<std::string>& allowed,
                         const char* name) {
  if (!allowed.count(value))
    throw std::invalid_argument(std::string("bad value for ") + name);
}

int FaultRules::Add(const nlohmann::json& json) {
  if (!json.is_object())
    throw std::invalid_argument("a rule is a JSON object");
  static const std::set<std::string> kKnown = {
      "method",  "route", "uid",      "count",     "status",           "apply",
      "delayMs", "body",  "bodyText", "batchEcho", "dropBatchResults", "timeHeader",
      "drop"};
  // Unknown names are refused, so a misspelt "dealyMs" is an error and not a rule that silently
  // does nothing. "id" is refused too, so an entry from List() can't be passed back unchanged.
  for (const auto& [key, value] : json.items()) {
    if (!kKnown.count(key))
      throw std::invalid_argument("unknown member " + key);
  }
  FaultRule rule;
  rule.method = Member<std::string>(json, "method", "");
  rule.route = Member<std::string>(json, "route", "");
  rule.uid = Member<std::string>(json, "uid", "");
  rule.remaining = Member<int>(json, "count", -1);
  rule.status = Member<int>(json, "status", 0);
  rule.apply = Member<bool>(json, "apply", false);
  rule.delayMs = Member<int64_t>(json, "delayMs", 0);
  rule.body = Member<std::string>(json, "body", "");
  rule.bodyText = Member<std::string>(json, "bodyText", "");
  rule.batchEcho = Member<std::string>(json, "batchEcho", "");
  rule.dropBatchResults = Member<int>(json, "dropBatchResults", 0);
  rule.timeHeader = Member<std::string>(json, "timeHeader", "");
  rule.drop = Member<bool>(json, "drop", false);
  if (rule.route.empty() || rule.route.front() != '/') {
    throw std::invalid_argument("route must be a path starting with /");
  }
  RequireOneOf(rule.method, {"", "GET", "POST", "PUT", "DELETE"}, "method");
  RequireOneOf(rule.body, {"", "null", "empty", "empty-object", "truncated", "wrong-kind", "text"},
               "body");
  RequireOneOf(rule.batchEcho, {"", "missing", "altered"}, "batchEcho");
  RequireOneOf(rule.timeHeader, {"", "missing", "garbled"}, "timeHeader");
  // Zero is refused because Take would never count it down, leaving a rule without end; -1, the
  // default, is the one negative value allowed.
  if (rule.remaining == 0 || rule.remaining < -1)
    throw std::invalid_argument("count must be > 0");
  if (rule.status != 0 && (rule.status < 100 || rule.status > 599)) {
    throw std::invalid_argument("status must be 100..599");
  }
  if (rule.delayMs < 0 || rule.delayMs > kMaxDelayMs) {
    throw std::invalid_argument("delayMs must be 0..120000");
  }
  if (rule.dropBatchResults < 0)
    throw std::invalid_argument("dropBatchResults must be >= 0");
  // Locked after all checks, so a refused rule uses up no id and leaves the list as it was.
  std::lock_guard lock(m_mutex);
  rule.id = m_nextId++;
  m_rules.push_back(rule);
  return rule.id;
}

bool FaultRules::Matches(const FaultRule& rule, const std::string& method, const std::string& path,
                         const std::string& uid) {
  if (!rule.method.empty() && rule.method != method)
    return false;
  if (!rule.uid.empty() && rule.uid != uid)
    return false;
  if (rule.route.back() == '*') {
    return path.compare(0, rule.route.size() - 1, rule.route, 0, rule.route.size() - 1) == 0;
  }
  return rule.route == path;
}

std::optional<FaultRule> FaultRules::Take(const std::string& method, const std::string& path,
                                          const std::string& uid) {
  std::lock_guard lock(m_mutex);
  for (auto it = m_rules.begin(); it != m_rules.end(); ++it) {
    if (!Matches(*it, method, path, uid))
      continue;
    // Copied first, since erase destroys the element. With a count of 2, the first call gets a
    // copy saying 2 and leaves 1; the second gets 1 and removes the rule.
    FaultRule taken = *it;
    if (it->remaining > 0 && --it->remaining == 0)
      m_rules.erase(it);
    return taken;
  }
  return std::nullopt;
}

nlohmann::ordered_json FaultRules::ToJson(const FaultRule& rule) {
  return {{"id", rule.id},
          {"method", rule.method},
          {"route", rule.route},
          {"uid", rule.uid},
          {"count", rule.remaining},
          {"status", rule.status},
          {"apply", rule.apply},
          {"delayMs", rule.delayMs},
          {"body", rule.body},
          {"bodyText", rule.bodyText},
          {"batchEcho", rule.batchEcho},
          {"dropBatchResults", rule.dropBatchResults},
          {"timeHeader", rule.timeHeader},
          {"drop", rule.drop}};
}

nlohmann::ordered_json FaultRules::List() {
  std::lock_guard lock(m_mutex);
  auto list = nlohmann::ordered_json::array();
  for (const auto& rule : m_rules)
    list.push_back(ToJson(rule));
  return list;
}

bool FaultRules::Remove(int id) {
  std::lock_guard lock(m_mutex);
  auto it = std::find_if(m_rules.begin(), m_rules.end(),
                         [id](const FaultRule& rule) { return rule.id == id; });
  if (it == m_rules.end())
    return false;
  m_rules.erase(it);
  return true;
}

// m_nextId keeps counting, so a later rule does not get an id handed out before.
void FaultRules::Clear() {
  std::lock_guard lock(m_mutex);
  m_rules.clear();
}

// Text that does not parse gives a discarded value, neither object nor array, so it gets the JSON
// string too.
static std::string WrongKindOf(const std::string& body) {
  auto json = nlohmann::json::parse(body, nullptr, false);
  if (json.is_object())
    return "[]";
  if (json.is_array())
    return "{}";
  return "\"wrong kind\"";
}

std::string FaultRules::MangleBody(const FaultRule& rule, const std::string& body) {
  if (rule.body == "null")
    return "null";
  if (rule.body == "empty")
    return "";
  if (rule.body == "empty-object")
    return "{}";
  // Cut by bytes: {"a":1} has 7, so the first 3 remain.
  if (rule.body == "truncated")
    return body.substr(0, body.size() / 2);
  if (rule.body == "wrong-kind")
    return WrongKindOf(body);
  if (rule.body == "text")
    return rule.bodyText;
  return body;
}

}  // namespace devserver
