#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "src/network/schemas/ItemSchema.h"
#include "src/network/schemas/MailSender.h"
#include "src/network/schemas/MailType.h"

namespace game {

// One mail.
struct MailSchema {
  std::string _id;
  std::optional<MailSender> sender;
  MailType type{};
  std::string title;    // an I18N key beginning with "^", or plain text
  std::string context;  // a format (I18N key) filled from metadatas, or plain text
  std::vector<std::string> metadatas;
  int64_t createdAt = 0;  // Unix ms
  std::vector<ItemSchema> exchangedItems;
  bool isTakeOut = false;
  bool isRead = false;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("_id", self._id);
    visit("sender", self.sender);
    visit("type", self.type);
    visit("title", self.title);
    visit("context", self.context);
    visit("metadatas", self.metadatas);
    visit("createdAt", self.createdAt);
    visit("exchangedItems", self.exchangedItems);
    visit("isTakeOut", self.isTakeOut);
    visit("isRead", self.isRead);
  }
};

}  // namespace game
