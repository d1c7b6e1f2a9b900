#pragma once

#include <vector>

#include "src/network/schemas/BatchRequestFormat.h"

namespace game {

// Body of the batch call: the queued reads in queue order.
struct BatchSchema {
  std::vector<BatchRequestFormat> batch;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("batch", self.batch);
  }
};

}  // namespace game
