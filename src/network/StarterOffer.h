#pragma once

#include <cstdint>
#include <memory>

namespace game {

class IAP_product;

// The limited starter pack: offered for a while after the account was made, a limited number
// of times, and only in the cities the shop table names.
class StarterOffer {
 public:
  static constexpr int32_t STARTER_PRODUCT_ID = 13;

  // The product row, or empty when the offer is not available now.
  static std::shared_ptr<const IAP_product> GetStarterPackage();
};

}  // namespace game
