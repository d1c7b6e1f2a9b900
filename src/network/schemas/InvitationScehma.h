#pragma once

#include <string>

namespace game {

// Body of the friend invitation calls.
struct InvitationScehma {
  std::string uid;
  bool reject = false;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("uid", self.uid);
    visit("reject", self.reject);
  }
};

}  // namespace game
