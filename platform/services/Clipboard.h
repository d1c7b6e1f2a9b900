#pragma once

#include <string>

namespace services {

// The system clipboard: the share step of the desktop, where links are copied for pasting.
// Main thread only.
class Clipboard {
 public:
  virtual ~Clipboard() = default;
  virtual void SetText(const std::string& text) = 0;
  // The last text this game put there.
  virtual std::string GetText() const = 0;
};

// Through the desktop's clipboard tool (wl-copy under Wayland, xclip under X), the text fed
// on its standard input; without a display the text is only kept for the run.
class DesktopClipboard final : public Clipboard {
 public:
  void SetText(const std::string& text) override;
  std::string GetText() const override { return m_text; }

 private:
  std::string m_text;
};

}  // namespace services
