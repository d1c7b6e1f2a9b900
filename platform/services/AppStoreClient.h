#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/AnswerPoster.h"
#include "platform/services/AppStore.h"
#include "platform/services/PurchaseLedger.h"
#include "platform/services/ServiceSettings.h"

namespace services {

class ServiceWorker;

// The app store over HTTPS from the store emulator. Requests run on the service worker; the
// listener and completions run on the main thread. Purchases the store completes are kept in
// the data directory ("store-purchases.json") before the listener hears of them, and leave it
// only when confirmed, so none is lost to a stopped run.
class AppStoreClient final : public AppStore {
 public:
  AppStoreClient(ServiceSettings settings, const std::filesystem::path& dataDir,
                 engine::MainThreadQueue& mainThread, std::shared_ptr<ServiceWorker> worker);
  ~AppStoreClient() override;

  void Initialize(Completion<std::vector<StoreProduct>> done) override;
  bool IsInitialized() const override { return m_initialized; }
  std::optional<StoreProduct> Product(const std::string& productId) const override;
  void SetListener(PurchaseListener listener) override { m_listener = std::move(listener); }
  void SetObfuscatedAccountId(std::string accountId) override {
    m_obfuscatedAccount = std::move(accountId);
  }
  void Purchase(const std::string& productId) override;
  std::optional<PurchaseSheet> AwaitingSheet() const override { return m_sheet; }
  void AnswerSheet(bool confirmed) override;
  void ConfirmPendingPurchase(const std::string& orderId, Completion<Nothing> done) override;
  std::vector<StorePurchase> PendingPurchases() const override;

 private:
  struct PurchaseReply;

  void Fail(const std::string& productId, PurchaseFailureReason reason, std::string message);
  void BuyConfirmed(const StoreProduct& product);
  void Settle(const std::string& productId, const PurchaseReply& reply);
  void DeliverKept();
  void CheckPayment(const std::string& orderId);
  void Deliver(const StorePurchase& purchase);

  engine::Lifetime m_lifetime;
  AnswerPoster m_poster;
  ServiceSettings m_settings;
  std::shared_ptr<ServiceWorker> m_worker;
  PurchaseLedger m_ledger;
  PurchaseListener m_listener;
  std::string m_obfuscatedAccount;
  std::map<std::string, StoreProduct> m_products;
  bool m_initialized = false;
  bool m_buying = false;  // from Purchase until the store's answer
  std::optional<PurchaseSheet> m_sheet;
};

}  // namespace services
