#pragma once

namespace game {

// Body of a scratch-card play.
struct ActivitySpinRequest {
  bool takeSpinResult = false;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("takeSpinResult", self.takeSpinResult);
  }
};

}  // namespace game
