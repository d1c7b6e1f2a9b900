#pragma once

#include <string>
#include <string_view>

namespace services {

// Hands an outside address (a web page, a "mailto:" mail) to the device's handler. Fire and
// forget: a device without a handler shows nothing. Main thread only.
class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  // False when the address was refused or no handler could be started.
  virtual bool Open(const std::string& url) = 0;

  // Only "https:", "http:" and "mailto:" addresses without spaces or control characters are
  // handed on; anything else (an address starting with "-" would read as an option) is
  // refused.
  static bool IsOpenable(std::string_view url);
};

// The desktop's opener (xdg-open), started with the address as its only argument.
class DesktopUrlOpener final : public UrlOpener {
 public:
  explicit DesktopUrlOpener(std::string program = "xdg-open") : m_program(std::move(program)) {}
  bool Open(const std::string& url) override;

 private:
  std::string m_program;
};

}  // namespace services
