/*
 * Keeps the text in memory first, then offers it to the Wayland tool and, if that is not started,
 * to the X one. A started tool counts as copied; its exit status is not looked at.
 */
#include "platform/services/Clipboard.h"

#include <cstdlib>

#include "platform/engine/Log.h"
#include "platform/services/ChildProcess.h"

namespace services {

namespace {

bool Has(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

}  // namespace

void DesktopClipboard::SetText(const std::string& text) {
  m_text = text;
  bool copied = false;
  if (Has("WAYLAND_DISPLAY"))
    copied = ChildProcess::Start({"wl-copy"}, text);
  if (!copied && Has("DISPLAY"))
    copied = ChildProcess::Start({"xclip", "-selection", "clipboard", "-in"}, text);
  if (!copied)
    engine::Log::Info("clipboard: no desktop clipboard; the text is kept for this run");
}

}  // namespace services
