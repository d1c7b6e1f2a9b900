#pragma once

#include <string>

namespace services {

// Shows a notification on the desktop.
class DesktopNotifier {
 public:
  virtual ~DesktopNotifier() = default;
  // Blocking; call it off the main thread. False when nothing was shown (the caller logs it).
  virtual bool Show(const std::string& title, const std::string& text) = 0;
};

// Through notify-send (libnotify), and only when a desktop notification service owns its name
// on the session bus. The programs run with argument lists, never through a shell, and are
// stopped when they take longer than a few seconds.
class NotifySendNotifier final : public DesktopNotifier {
 public:
  bool Show(const std::string& title, const std::string& text) override;
  static bool ServiceRuns();
};

}  // namespace services
