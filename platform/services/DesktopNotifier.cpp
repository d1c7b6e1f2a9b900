/*
 * Asks the session bus whether a notification service is present before each notification, then
 * sends it. The two programs run one after the other with separate time limits, so Show can block
 * for about ten seconds.
 */
#include "platform/services/DesktopNotifier.h"

#include <cstdlib>

#include "platform/services/ChildProcess.h"

namespace services {

namespace {

constexpr int kTimeoutMs = 5000;

}  // namespace

bool NotifySendNotifier::ServiceRuns() {
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (bus == nullptr || *bus == '\0')
    return false;
  std::string output;
  const int status =
      ChildProcess::Run({"dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                         "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                         "string:org.freedesktop.Notifications"},
                        output, kTimeoutMs);
  // dbus-send also exits with 0 when the answer is "boolean false", so the printed reply has to be
  // checked too.
  return status == 0 && output.find("boolean true") != std::string::npos;
}

bool NotifySendNotifier::Show(const std::string& title, const std::string& text) {
  if (!ServiceRuns())
    return false;
  std::string output;
  // "--" ends the options, so a title that starts with "-" stays a title.
  return ChildProcess::Run({"notify-send", "--app-name=Quillmere", "--", title, text}, output,
                           kTimeoutMs) == 0;
}

}  // namespace services
