#pragma once

#include <string>
#include <vector>

#include "platform/services/Clipboard.h"

namespace services {

// Keeps every text put on the clipboard.
class FakeClipboard final : public Clipboard {
 public:
  void SetText(const std::string& text) override { texts.push_back(text); }
  std::string GetText() const override { return texts.empty() ? std::string() : texts.back(); }

  std::vector<std::string> texts;
};

}  // namespace services
