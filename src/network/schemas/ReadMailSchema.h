#pragma once

#include <string>
#include <vector>

namespace game {

// Mail ids: body and reply of POST "/mails/reads".
struct ReadMailSchema {
  std::vector<std::string> ids;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("ids", self.ids);
  }
};

}  // namespace game
