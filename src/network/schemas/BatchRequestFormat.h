#pragma once

#include <string>

#include "src/network/schemas/BatchMethod.h"

namespace game {

// One queued read of a batch: its URL from "/api/v1" on, query included.
struct BatchRequestFormat {
  std::string url;
  std::string method{json::EnumNames<BatchMethod>::kValues[0].first};  // "GET"

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("url", self.url);
    visit("method", self.method);
  }
};

}  // namespace game
