#pragma once

#include <string>

namespace game {

// Body of POST "/iap/acknowledge". The token is a store secret: never log it.
struct ShopSchema {
  std::string productId;
  std::string token;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("productId", self.productId);
    visit("token", self.token);
  }
};

}  // namespace game
