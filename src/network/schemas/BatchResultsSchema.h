#pragma once

#include <optional>
#include <vector>

#include "src/network/schemas/BatchResultSchema.h"

namespace game {

// The reply of a batch call: one result per queued read, in queue order.
struct BatchResultsSchema {
  std::vector<std::optional<BatchResultSchema>> batchResults;  // a missing result fails its entry

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("batchResults", self.batchResults);
  }
};

}  // namespace game
