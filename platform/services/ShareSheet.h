#pragma once

#include <memory>
#include <string>
#include <utility>

namespace services {

class Clipboard;

// What is handed to the system share sheet: a subject line and an address.
struct ShareRequest {
  std::string subject;
  std::string url;
  bool operator==(const ShareRequest&) const = default;
};

// The system share sheet, where the player picks how to send a link. What the player picks
// is not reported back. Main thread only.
class ShareSheet {
 public:
  virtual ~ShareSheet() = default;
  virtual void Share(const ShareRequest& request) = 0;
};

// The desktop has no share sheet: the link is written to the standard output, for the
// player to see, and put on the clipboard, ready to paste into a message.
class DesktopShareSheet final : public ShareSheet {
 public:
  explicit DesktopShareSheet(std::shared_ptr<Clipboard> clipboard)
      : m_clipboard(std::move(clipboard)) {}
  void Share(const ShareRequest& request) override;

 private:
  std::shared_ptr<Clipboard> m_clipboard;
};

}  // namespace services
