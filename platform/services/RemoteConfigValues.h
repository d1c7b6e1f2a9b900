#pragma once

#include <map>
#include <optional>
#include <string>

namespace services {

// Remote-configuration values as texts, with the readers' conversions.
class RemoteConfigValues {
 public:
  RemoteConfigValues() = default;
  explicit RemoteConfigValues(std::map<std::string, std::string> values)
      : m_values(std::move(values)) {}

  std::optional<std::string> GetString(const std::string& key) const;
  // A decimal number as a whole (e.g. "1.5", "-2", "1e3"); anything else reads as absent.
  std::optional<double> GetDouble(const std::string& key) const;
  std::optional<bool> GetBool(const std::string& key) const;

  const std::map<std::string, std::string>& All() const { return m_values; }
  bool operator==(const RemoteConfigValues&) const = default;

 private:
  std::map<std::string, std::string> m_values;
};

}  // namespace services
