#pragma once

#include <cstdint>
#include <string>

namespace game {

// A batched read's own reply: its HTTP status and its body, a JSON text carried in a string.
struct BatchResultFormat {
  int32_t code = 0;
  std::string body;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("code", self.code);
    visit("body", self.body);
  }
};

}  // namespace game
