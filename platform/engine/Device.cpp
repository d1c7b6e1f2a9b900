/*
 * Answers device queries from the process environment: the language is settled once at
 * construction, while the local offset is looked up afresh for the instant asked about.
 */
#include "platform/engine/Device.h"

#include <cstdlib>
#include <ctime>

namespace engine {

namespace {

std::string LocaleFromEnvironment() {
  // The first variable that is set and not empty wins.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0')
      return value;
  }
  return {};
}

}  // namespace

SystemDevice::SystemDevice(std::string appVersion, int width, int height)
    : m_appVersion(std::move(appVersion)),
      m_width(width),
      m_height(height),
      m_language(LanguageFromLocale(LocaleFromEnvironment())) {}

int32_t SystemDevice::LocalOffsetSeconds(int64_t utcMs) const {
  const std::time_t seconds = static_cast<std::time_t>(utcMs / 1000);
  std::tm local{};
  if (localtime_r(&seconds, &local) == nullptr)
    return 0;
  // Includes daylight saving, so one zone can give different offsets for two instants.
  return static_cast<int32_t>(local.tm_gmtoff);
}

SystemLanguage SystemDevice::LanguageFromLocale(const std::string& locale) {
  if (locale.empty() || locale == "C" || locale == "POSIX")
    return SystemLanguage::Unknown;
  // Two letters are enough: "ja_JP.UTF-8" gives "ja".
  const std::string prefix = locale.substr(0, 2);
  if (prefix == "ja")
    return SystemLanguage::Japanese;
  if (prefix == "en")
    return SystemLanguage::English;
  return SystemLanguage::Other;
}

}  // namespace engine
