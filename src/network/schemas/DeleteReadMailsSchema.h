#pragma once

#include <string>

namespace game {

// Body of DELETE "/mails": the MailType name, "notification" or "reward".
struct DeleteReadMailsSchema {
  std::string type;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("type", self.type);
  }
};

}  // namespace game
