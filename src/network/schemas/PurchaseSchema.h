/*
 * Describes a purchase by its ids and product, plus the shop item bought. Despite its plural name,
 * items is a single optional record, so test it before use.
 */
#pragma once

#include <optional>
#include <string>

#include "src/network/schemas/IAPItemSchema.h"

namespace game {

// The acknowledged purchase.
struct PurchaseSchema {
  std::string _id;
  std::string uid;
  std::string packageName;
  std::string productId;
  std::optional<IAPItemSchema> items;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("_id", self._id);
    visit("uid", self.uid);
    visit("packageName", self.packageName);
    visit("productId", self.productId);
    visit("items", self.items);
  }
};

}  // namespace game
