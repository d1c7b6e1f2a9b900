#pragma once

#include <vector>

#include "platform/services/ShareSheet.h"

namespace services {

// Keeps every request handed to the share sheet.
class FakeShareSheet final : public ShareSheet {
 public:
  void Share(const ShareRequest& request) override { shared.push_back(request); }

  std::vector<ShareRequest> shared;
};

}  // namespace services
