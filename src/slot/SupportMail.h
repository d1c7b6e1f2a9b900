#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Random;
}

namespace game {

// The contact-support mail: a "mailto:" address whose subject carries a six-digit ticket
// number, so a reply can be matched to the player's mail.
class SupportMail {
 public:
  static constexpr int32_t kLowestTicket = 100000;
  static constexpr int32_t kTicketEnd = 999999;  // never drawn

  // Uniform in [100000, 999999).
  static int32_t DrawTicket(engine::Random& random);
  static std::string Subject(bool japanese, int32_t ticket);
  // "mailto:" + the mailbox + "?subject=" + the subject percent-encoded as UTF-8 (RFC 6068)
  // + "&body=". Nothing for a mailbox that is not one plain address: a "?", "&", "%",
  // space or line break in the setting could add fields or recipients to the mail.
  static std::optional<std::string> Address(std::string_view mailbox, std::string_view subject);
  static bool IsPlainMailbox(std::string_view mailbox);
};

}  // namespace game
