/*
 * Carries one slice of mails together with its paging numbers. A default record is an empty page:
 * all numbers 0 and no mails.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "src/network/schemas/MailSchema.h"

namespace game {

// The first page of the mailbox.
struct MailsSchema {
  int32_t count = 0;
  int32_t limit = 0;
  int32_t offset = 0;
  std::vector<MailSchema> mails;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("count", self.count);
    visit("limit", self.limit);
    visit("offset", self.offset);
    visit("mails", self.mails);
  }
};

}  // namespace game
