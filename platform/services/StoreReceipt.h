#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace services {

// Reads the store's receipts: JSON text whose "Payload" member is JSON text whose "json"
// member is JSON text holding "purchaseToken".
class StoreReceipt {
 public:
  // The purchase token, or nothing when the receipt lacks it or does not parse.
  static std::optional<std::string> PurchaseToken(std::string_view receipt);
};

}  // namespace services
