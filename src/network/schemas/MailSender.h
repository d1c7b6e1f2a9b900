#pragma once

#include <cstdint>
#include <string>

namespace game {

// Who sent a mail. Its facebookId is 32-bit on the wire: a larger id fails the mailbox.
struct MailSender {
  std::string name;
  std::string icon;
  int32_t facebookId = 0;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("name", self.name);
    visit("icon", self.icon);
    visit("facebookId", self.facebookId);
  }
};

}  // namespace game
