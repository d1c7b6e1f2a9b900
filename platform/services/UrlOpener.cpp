/*
 * Checks an outside address and starts the desktop's handler program with it.
 */
#include "platform/services/UrlOpener.h"

#include "platform/engine/Log.h"
#include "platform/services/ChildProcess.h"

namespace services {

bool UrlOpener::IsOpenable(std::string_view url) {
  const auto startsWith = [url](std::string_view prefix) {
    if (url.size() <= prefix.size())
      return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
      char c = url[i];
      if (c >= 'A' && c <= 'Z')
        c = static_cast<char>(c - 'A' + 'a');
      if (c != prefix[i])
        return false;
    }
    return true;
  };
  if (!startsWith("https://") && !startsWith("http://") && !startsWith("mailto:"))
    return false;
  for (const char c : url) {
    // Where char is signed, UTF-8 bytes would be negative and fail the test below without this
    // cast.
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7F)
      return false;
  }
  return true;
}

bool DesktopUrlOpener::Open(const std::string& url) {
  if (!IsOpenable(url)) {
    engine::Log::Warning("url opener: refused an address that is not a web or mail address");
    return false;
  }
  if (!ChildProcess::Start({m_program, url})) {
    engine::Log::Warning("url opener: " + m_program + " could not be started");
    return false;
  }
  engine::Log::Info("url opener: opened " + url);
  // True means the program was started, not that a page appeared.
  return true;
}

}  // namespace services
