/*
 * Looks up a text by its key and converts it anew on each read. An absent key and a text that does
 * not convert give the same empty answer, so callers cannot tell them apart.
 */
#include "platform/services/RemoteConfigValues.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace services {

std::optional<std::string> RemoteConfigValues::GetString(const std::string& key) const {
  auto found = m_values.find(key);
  if (found == m_values.end())
    return std::nullopt;
  return found->second;
}

std::optional<double> RemoteConfigValues::GetDouble(const std::string& key) const {
  std::optional<std::string> text = GetString(key);
  if (!text || text->empty())
    return std::nullopt;
  double value = 0.0;
  const char* end = text->data() + text->size();
  auto [ptr, ec] = std::from_chars(text->data(), end, value);
  // The whole text must be used up: "1.5x" stops at the x and reads as absent, and so do "inf" and
  // "nan", which parse but are not finite.
  if (ec != std::errc() || ptr != end || !std::isfinite(value))
    return std::nullopt;
  return value;
}

std::optional<bool> RemoteConfigValues::GetBool(const std::string& key) const {
  std::optional<std::string> text = GetString(key);
  if (!text)
    return std::nullopt;
  std::string lower = *text;
  // tolower is undefined for negative char values, hence the unsigned char.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (lower == "true" || lower == "1" || lower == "yes" || lower == "on")
    return true;
  if (lower == "false" || lower == "0" || lower == "no" || lower == "off")
    return false;
  return std::nullopt;
}

}  // namespace services
