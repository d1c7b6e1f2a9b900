#pragma once

#include <string>
#include <vector>

#include "platform/services/UrlOpener.h"

namespace services {

// Keeps every address the game asked to open; refuses what the real one refuses.
class FakeUrlOpener final : public UrlOpener {
 public:
  bool Open(const std::string& url) override {
    if (!IsOpenable(url))
      return false;
    opened.push_back(url);
    return true;
  }

  std::vector<std::string> opened;
};

}  // namespace services
