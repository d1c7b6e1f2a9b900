/*
 * Prints the subject and address, logs them, and puts the address alone on the clipboard if there
 * is one.
 */
#include "platform/services/ShareSheet.h"

#include <cstdio>

#include "platform/engine/Log.h"
#include "platform/services/Clipboard.h"

namespace services {

void DesktopShareSheet::Share(const ShareRequest& request) {
  std::printf("%s: %s\n", request.subject.c_str(), request.url.c_str());
  // Without the flush the line could stay buffered when the output is a pipe or a file.
  std::fflush(stdout);
  engine::Log::Info("share sheet: \"" + request.subject + "\" " + request.url);
  if (m_clipboard)
    m_clipboard->SetText(request.url);
}

}  // namespace services
