#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/Completion.h"

namespace services {

// A product of the store's catalogue, priced in the player's store currency.
struct StoreProduct {
  std::string productId;
  std::string type;            // "consumable"
  std::string localizedPrice;  // "$0.99", "¥160"
  int64_t priceMicros = 0;
  std::string currency;  // ISO 4217
  bool operator==(const StoreProduct&) const = default;
};

// A paid purchase. It stays pending at the store (and is delivered again at every start) until
// the game confirms it. `receipt` is JSON text that holds the purchase token (StoreReceipt);
// both are secrets of the player's purchase: never log them.
struct StorePurchase {
  std::string productId;
  std::string orderId;
  std::string receipt;
  bool operator==(const StorePurchase&) const = default;
};

enum class PurchaseFailureReason {
  PurchasingUnavailable,    // the store is not initialised or unreachable
  ExistingPurchasePending,  // another purchase is running
  ProductUnavailable,       // not in the catalogue
  UserCancelled,            // the player cancelled the purchase sheet
  PaymentDeclined,
  DuplicateTransaction,  // bought already and not yet confirmed
  Unknown,
};

struct PurchaseFailure {
  std::string productId;
  PurchaseFailureReason reason = PurchaseFailureReason::Unknown;
  std::string message;  // for logs; never carries the receipt
};

// What the store reports, on the main thread. A purchase whose payment is still outstanding is
// deferred: it is reported as purchased once paid (at a later start at the latest).
struct PurchaseListener {
  std::function<void(const StorePurchase&)> onPurchased;
  std::function<void(const PurchaseFailure&)> onFailed;
  std::function<void(const std::string& productId)> onDeferred;
};

// The purchase sheet the game shows in place of the store's own: the product awaiting the
// player's answer (AnswerSheet).
struct PurchaseSheet {
  StoreProduct product;
};

// The app store's purchase service: consumables bought by product id. Main thread only.
class AppStore {
 public:
  virtual ~AppStore() = default;

  // Fetches the catalogue. Once it succeeded the store is initialised, and the purchases kept
  // from earlier runs that are paid reach the listener again.
  virtual void Initialize(Completion<std::vector<StoreProduct>> done) = 0;
  virtual bool IsInitialized() const = 0;
  virtual std::optional<StoreProduct> Product(const std::string& productId) const = 0;

  virtual void SetListener(PurchaseListener listener) = 0;
  // Tags later purchases with the player's account (an obfuscated id, never the uid itself).
  virtual void SetObfuscatedAccountId(std::string accountId) = 0;

  // Starts buying `productId`: the sheet awaits the player's answer (or the unattended answer
  // of the settings); the outcome reaches the listener. Only one purchase runs at a time.
  virtual void Purchase(const std::string& productId) = 0;
  virtual std::optional<PurchaseSheet> AwaitingSheet() const = 0;
  virtual void AnswerSheet(bool confirmed) = 0;

  // Consumes a purchase; call it only once the game server has credited it. Until then the
  // purchase is kept and delivered again at the next start.
  virtual void ConfirmPendingPurchase(const std::string& orderId, Completion<Nothing> done) = 0;
  // Paid purchases not confirmed yet.
  virtual std::vector<StorePurchase> PendingPurchases() const = 0;
};

}  // namespace services
