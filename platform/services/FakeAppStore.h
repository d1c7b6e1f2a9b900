#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/MainThreadQueue.h"
#include "platform/engine/Owner.h"
#include "platform/services/AppStore.h"
#include "platform/services/FakeScript.h"

namespace services {

// A scriptable app store: purchases complete unless scripted otherwise, with receipts of the
// real layout whose token is "fake-token-<orderId>" (no server accepts them). Initialisation
// and confirmation can be failed, cancelled or held through Script().
class FakeAppStore final : public AppStore {
 public:
  enum class Call { Initialize, Confirm };
  enum class PurchaseOutcome { Complete, Pending, Fail };

  explicit FakeAppStore(engine::MainThreadQueue& mainThread);
  ~FakeAppStore() override;

  void SetProducts(std::vector<StoreProduct> products) { m_catalogue = std::move(products); }
  // The store's answer to the next confirmed sheets, in order (by default Complete).
  void ScriptPurchase(PurchaseOutcome outcome,
                      PurchaseFailureReason reason = PurchaseFailureReason::PaymentDeclined) {
    m_purchaseScript.push_back({outcome, reason});
  }
  // Answers every later sheet at once, as the unattended setting does.
  void AnswerSheetsWith(std::optional<bool> confirm) { m_unattended = confirm; }
  // A purchase left unconfirmed by an earlier run: delivered after the next initialisation.
  void KeepPurchase(StorePurchase purchase) { m_pending[purchase.orderId] = {purchase, true}; }
  // The payment of a deferred purchase arrives: it is delivered as purchased.
  bool CompletePayment(const std::string& orderId);
  FakeScript<Call>& Script() { return m_script; }
  const std::vector<std::string>& ConfirmedOrders() const { return m_confirmed; }
  int PurchaseRequests() const { return m_purchaseRequests; }
  const std::string& ObfuscatedAccountId() const { return m_account; }
  static StorePurchase MakePurchase(const std::string& productId, const std::string& orderId);

  void Initialize(Completion<std::vector<StoreProduct>> done) override;
  bool IsInitialized() const override { return m_initialized; }
  std::optional<StoreProduct> Product(const std::string& productId) const override;
  void SetListener(PurchaseListener listener) override { m_listener = std::move(listener); }
  void SetObfuscatedAccountId(std::string accountId) override { m_account = std::move(accountId); }
  void Purchase(const std::string& productId) override;
  std::optional<PurchaseSheet> AwaitingSheet() const override { return m_sheet; }
  void AnswerSheet(bool confirmed) override;
  void ConfirmPendingPurchase(const std::string& orderId, Completion<Nothing> done) override;
  std::vector<StorePurchase> PendingPurchases() const override;

 private:
  struct Scripted {
    PurchaseOutcome outcome;
    PurchaseFailureReason reason;
  };
  struct Kept {
    StorePurchase purchase;
    bool paid = false;
  };

  void Post(std::function<void()> onMain);
  void Fail(const std::string& productId, PurchaseFailureReason reason);

  engine::MainThreadQueue& m_mainThread;
  engine::Lifetime m_lifetime;
  FakeScript<Call> m_script;
  std::vector<StoreProduct> m_catalogue;
  std::vector<StoreProduct> m_products;
  std::deque<Scripted> m_purchaseScript;
  std::map<std::string, Kept> m_pending;
  std::vector<std::string> m_confirmed;
  PurchaseListener m_listener;
  std::optional<PurchaseSheet> m_sheet;
  std::optional<bool> m_unattended;
  std::string m_account;
  bool m_initialized = false;
  bool m_buying = false;
  int m_purchaseRequests = 0;
  int m_nextOrder = 1;
};

}  // namespace services
