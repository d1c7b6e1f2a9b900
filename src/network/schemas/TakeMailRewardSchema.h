/*
 * Selects the mails to claim, either by listed ids or through isTakeAll, which is off by default.
 */
#pragma once

#include <string>
#include <vector>

namespace game {

// Body of POST "/mails/takeouts".
struct TakeMailRewardSchema {
  bool isTakeAll = false;
  std::vector<std::string> ids;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("isTakeAll", self.isTakeAll);
    visit("ids", self.ids);
  }
};

}  // namespace game
