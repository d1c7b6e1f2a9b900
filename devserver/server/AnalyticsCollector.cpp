/*
 * Stores analytics events as JSON lines in a file and keeps the agent/id keys of known events in
 * memory. The constructor rebuilds those keys from the file, so duplicates are still recognised
 * after a restart. Append checks a batch without the lock, then filters and writes it under the
 * mutex; Events reads the file again on each call. The mutex covers the file and the keys
 * together, and Reset clears both.
 */
#include "devserver/server/AnalyticsCollector.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>

namespace devserver {

namespace {

// Returns a reference into `object`, which must outlive its use. The size is counted in bytes, so
// a non-ASCII letter in UTF-8 counts as two or more.
const std::string& TextMember(const nlohmann::json& object, const char* name, size_t maxSize) {
  auto it = object.find(name);
  if (it == object.end() || !it->is_string() || it->get_ref<const std::string&>().empty() ||
      it->get_ref<const std::string&>().size() > maxSize) {
    throw std::invalid_argument(std::string("\"") + name + "\" must be a text of 1 to " +
                                std::to_string(maxSize) + " characters");
  }
  return it->get_ref<const std::string&>();
}

// Missing "params" gives an empty list. Values may be texts or integers, so 1.5, true and null are
// refused, and keys other than name and value are not copied.
nlohmann::ordered_json CheckedParameters(const nlohmann::json& event) {
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  auto params = event.find("params");
  if (params == event.end())
    return out;
  if (!params->is_array() || params->size() > AnalyticsCollector::kMaxParameters)
    throw std::invalid_argument("\"params\" must be a list of at most 100 parameters");
  for (const auto& param : *params) {
    if (!param.is_object())
      throw std::invalid_argument("a parameter must be an object");
    const std::string& name = TextMember(param, "name", 100);
    auto value = param.find("value");
    if (value == param.end() || !(value->is_string() || value->is_number_integer()))
      throw std::invalid_argument("a parameter's value must be a text or an integer");
    if (value->is_string() && value->get_ref<const std::string&>().size() > 1000)
      throw std::invalid_argument("a parameter's text is longer than 1000 characters");
    nlohmann::ordered_json entry = {{"name", name}};
    entry["value"] = *value;
    out.push_back(std::move(entry));
  }
  return out;
}

}  // namespace

AnalyticsCollector::AnalyticsCollector(std::filesystem::path file) : m_file(std::move(file)) {
  std::ifstream in(m_file);
  std::string line;
  while (std::getline(in, line)) {
    // With exceptions off, a broken line yields a discarded value that is not an object, so a
    // half-written line is skipped and does not stop the start.
    auto event = nlohmann::json::parse(line, nullptr, false);
    if (event.is_object() && event.contains("agent") && event.contains("id"))
      m_seen.insert(event["agent"].get<std::string>() + "/" + event["id"].get<std::string>());
  }
}

AnalyticsCollector::Accepted AnalyticsCollector::Append(const nlohmann::json& batch,
                                                        int64_t nowMs) {
  if (!batch.is_object())
    throw std::invalid_argument("expected a JSON object");
  const std::string& agent = TextMember(batch, "agent", 40);
  auto events = batch.find("events");
  if (events == batch.end() || !events->is_array() || events->size() > kMaxEventsPerBatch)
    throw std::invalid_argument("\"events\" must be a list of at most 500 events");
  std::vector<nlohmann::ordered_json> lines;
  for (const auto& event : *events) {
    if (!event.is_object())
      throw std::invalid_argument("an event must be an object");
    nlohmann::ordered_json line = {{"receivedAtMs", nowMs},
                                   {"agent", agent},
                                   {"id", TextMember(event, "id", 100)},
                                   {"name", TextMember(event, "name", 100)},
                                   {"params", CheckedParameters(event)}};
    auto clientTime = event.find("clientTimeMs");
    // The client's time is optional: a value that is not an integer is left out and does not fail
    // the batch.
    if (clientTime != event.end() && clientTime->is_number_integer())
      line["clientTimeMs"] = *clientTime;
    lines.push_back(std::move(line));
  }
  std::lock_guard lock(m_mutex);
  Accepted result;
  std::string text;
  for (auto& line : lines) {
    // The insert both tests and records the key, so repeats inside one batch count too: new ids a,
    // a, b give accepted 2 and duplicates 1.
    if (!m_seen.insert(agent + "/" + line["id"].get<std::string>()).second) {
      ++result.duplicates;
      continue;
    }
    // dump() escapes line breaks inside texts, which keeps an event on one line as the readers
    // expect.
    text += line.dump() + "\n";
    ++result.accepted;
  }
  // The new lines go out in a single append, and fsync comes before the counts are returned. A
  // batch of duplicates only does not touch the file.
  if (!text.empty()) {
    const int fd = ::open(m_file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()) ||
        ::fsync(fd) != 0) {
      if (fd >= 0)
        ::close(fd);
      throw std::runtime_error("cannot append to " + m_file.string());
    }
    ::close(fd);
  }
  return result;
}

nlohmann::ordered_json AnalyticsCollector::Events(const std::string& agent) {
  std::lock_guard lock(m_mutex);
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  std::ifstream in(m_file);
  std::string line;
  while (std::getline(in, line)) {
    // ordered_json keeps the keys in their stored order; plain json would sort them.
    auto event = nlohmann::ordered_json::parse(line, nullptr, false);
    if (event.is_object() && (agent.empty() || event.value("agent", "") == agent))
      out.push_back(std::move(event));
  }
  return out;
}

void AnalyticsCollector::Reset() {
  std::lock_guard lock(m_mutex);
  m_seen.clear();
  std::error_code error;
  // The error_code form does not throw when there is no file yet; the next Append creates it
  // again.
  std::filesystem::remove(m_file, error);
}

}  // namespace devserver
