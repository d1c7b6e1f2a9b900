/*
 * Builds the parts of a support mail link: a random ticket number, a subject that ends in it, and
 * the mailto address that joins a subject to a mailbox. The functions share no state, and Address
 * checks the mailbox itself, so no call has to come before it.
 */
#include "src/slot/SupportMail.h"

#include "platform/engine/Random.h"
#include "platform/net/PercentEncoding.h"

namespace game {

namespace {

bool IsAlnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

int32_t SupportMail::DrawTicket(engine::Random& random) {
  return random.Range(kLowestTicket, kTicketEnd);
}

std::string SupportMail::Subject(bool japanese, int32_t ticket) {
  return std::string(japanese ? "[クイルミア お問い合わせ] #" : "[Quillmere Support] #") +
         std::to_string(ticket);
}

// local@domain with letters, digits and ".+_-" in the local part and letters, digits, "."
// and "-" in the domain, which holds a dot; nothing that means anything in a mailto address.
bool SupportMail::IsPlainMailbox(std::string_view mailbox) {
  const size_t at = mailbox.find('@');
  if (at == std::string_view::npos || at == 0 || at + 1 >= mailbox.size() ||
      mailbox.find('@', at + 1) != std::string_view::npos) {
    return false;
  }
  // Both parts hold at least one character from here on; the front() and back() calls below rely
  // on that.
  const std::string_view local = mailbox.substr(0, at);
  const std::string_view domain = mailbox.substr(at + 1);
  for (const char c : local) {
    if (!IsAlnum(c) && c != '.' && c != '+' && c != '_' && c != '-')
      return false;
  }
  for (const char c : domain) {
    if (!IsAlnum(c) && c != '.' && c != '-')
      return false;
  }
  return local.front() != '-' && domain.find('.') != std::string_view::npos &&
         domain.front() != '.' && domain.back() != '.' && domain.front() != '-';
}

std::optional<std::string> SupportMail::Address(std::string_view mailbox,
                                                std::string_view subject) {
  if (!IsPlainMailbox(mailbox))
    return std::nullopt;
  // The mailbox goes in as it stands because the check leaves no character that needs encoding.
  // The subject must be encoded: its "#" would otherwise start a fragment and end the query there.
  return "mailto:" + std::string(mailbox) + "?subject=" + net::PercentEncoding::Encode(subject) +
         "&body=";
}

}  // namespace game
