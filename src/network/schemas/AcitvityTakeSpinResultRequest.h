#pragma once

#include <string>

namespace game {

// Body of POST "/activities/take_spin_result".
struct AcitvityTakeSpinResultRequest {
  std::string spinId;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("spinId", self.spinId);
  }
};

}  // namespace game
