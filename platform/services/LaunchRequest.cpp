/*
 * Keeps the start-up extras in one map shared through Current; setting a name again replaces its
 * value.
 */
#include "platform/services/LaunchRequest.h"

namespace services {

LaunchRequest& LaunchRequest::Current() {
  static LaunchRequest current;
  return current;
}

void LaunchRequest::SetExtra(const std::string& name, std::string value) {
  m_extras[name] = std::move(value);
}

// Returns a copy; a stored empty string still counts as present, unlike nullopt.
std::optional<std::string> LaunchRequest::GetExtra(const std::string& name) const {
  auto found = m_extras.find(name);
  if (found == m_extras.end())
    return std::nullopt;
  return found->second;
}

void LaunchRequest::RemoveExtra(const std::string& name) {
  m_extras.erase(name);
}

}  // namespace services
