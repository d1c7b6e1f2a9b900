#pragma once

#include <optional>

#include "src/network/schemas/BatchRequestFormat.h"
#include "src/network/schemas/BatchResultFormat.h"

namespace game {

// One read's result inside a batch reply.
struct BatchResultSchema {
  std::optional<BatchRequestFormat> request;
  std::optional<BatchResultFormat> response;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("request", self.request);
    visit("response", self.response);
  }
};

}  // namespace game
