/*
 * Plays an app store in memory. Purchase opens a sheet, AnswerSheet closes it and posts the
 * outcome, and a completed or deferred order then stays in m_pending until ConfirmPendingPurchase
 * removes it once paid. Listener calls are posted to the main-thread queue, never made inside the
 * call that causes them. Initialize must succeed before Purchase can open a sheet.
 */
#include "platform/services/FakeAppStore.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace services {

FakeAppStore::FakeAppStore(engine::MainThreadQueue& mainThread)
    : m_mainThread(mainThread), m_script(mainThread) {}

FakeAppStore::~FakeAppStore() = default;

StorePurchase FakeAppStore::MakePurchase(const std::string& productId, const std::string& orderId) {
  // The receipt nests JSON as text: the inner object is a string inside the payload, which is
  // itself a string inside the receipt. A reader has to parse three times to reach the token.
  const nlohmann::json inner = {
      {"orderId", orderId}, {"productId", productId}, {"purchaseToken", "fake-token-" + orderId}};
  const nlohmann::json payload = {{"json", inner.dump()}};
  const nlohmann::json receipt = {
      {"Store", "FakeStore"}, {"TransactionID", orderId}, {"Payload", payload.dump()}};
  return {productId, orderId, receipt.dump()};
}

void FakeAppStore::Post(std::function<void()> onMain) {
  // Bound to the store's lifetime, because the queued function uses `this` and may come up after
  // the store is destroyed.
  m_mainThread.Post(engine::Owner(m_lifetime).Bind(std::move(onMain)));
}

void FakeAppStore::Fail(const std::string& productId, PurchaseFailureReason reason) {
  Post([this, failure = PurchaseFailure{productId, reason, "scripted failure"}] {
    if (m_listener.onFailed)
      m_listener.onFailed(failure);
  });
}

void FakeAppStore::Initialize(Completion<std::vector<StoreProduct>> done) {
  m_script.Answer<std::vector<StoreProduct>>(
      Call::Initialize,
      [this] {
        // Product reads this copy, so a later SetProducts shows only after another successful
        // Initialize. Kept purchases are delivered on the first success alone.
        m_products = m_catalogue;
        if (!m_initialized) {
          m_initialized = true;
          for (const auto& [orderId, kept] : m_pending) {
            if (kept.paid)
              Post([this, purchase = kept.purchase] {
                // The order may have been confirmed between the posting and this call, and must
                // not be delivered again then.
                if (m_pending.contains(purchase.orderId) && m_listener.onPurchased)
                  m_listener.onPurchased(purchase);
              });
          }
        }
        return services::Outcome<std::vector<StoreProduct>>::Succeeded(m_products);
      },
      std::move(done), m_lifetime);
}

std::optional<StoreProduct> FakeAppStore::Product(const std::string& productId) const {
  auto found = std::find_if(m_products.begin(), m_products.end(),
                            [&](const StoreProduct& p) { return p.productId == productId; });
  if (found == m_products.end())
    return std::nullopt;
  return *found;
}

void FakeAppStore::Purchase(const std::string& productId) {
  ++m_purchaseRequests;
  if (m_buying)
    return Fail(productId, PurchaseFailureReason::ExistingPurchasePending);
  if (!m_initialized)
    return Fail(productId, PurchaseFailureReason::PurchasingUnavailable);
  auto product = Product(productId);
  if (!product)
    return Fail(productId, PurchaseFailureReason::ProductUnavailable);
  // Deferred orders count as well: a product whose payment is still awaited cannot be bought a
  // second time.
  const bool open = std::any_of(m_pending.begin(), m_pending.end(), [&](const auto& entry) {
    return entry.second.purchase.productId == productId;
  });
  if (open)
    return Fail(productId, PurchaseFailureReason::DuplicateTransaction);
  // Stays set until the posted outcome runs, not just until the sheet closes, so a Purchase made
  // in between fails with ExistingPurchasePending.
  m_buying = true;
  m_sheet = PurchaseSheet{*product};
  if (m_unattended)
    Post([this, confirm = *m_unattended] { AnswerSheet(confirm); });
}

void FakeAppStore::AnswerSheet(bool confirmed) {
  if (!m_sheet)
    return;
  const std::string productId = m_sheet->product.productId;
  m_sheet.reset();
  Scripted next{PurchaseOutcome::Complete, PurchaseFailureReason::Unknown};
  // A declined sheet uses up no scripted outcome; the next confirmed one still gets it.
  if (!confirmed) {
    next = {PurchaseOutcome::Fail, PurchaseFailureReason::UserCancelled};
  } else if (!m_purchaseScript.empty()) {
    next = m_purchaseScript.front();
    m_purchaseScript.pop_front();
  }
  Post([this, productId, next] {
    // Cleared before the listener is called, so the listener can start another purchase from its
    // callback.
    m_buying = false;
    if (next.outcome == PurchaseOutcome::Fail) {
      if (m_listener.onFailed)
        m_listener.onFailed({productId, next.reason, "scripted failure"});
      return;
    }
    const StorePurchase purchase = MakePurchase(productId, "FAKE." + std::to_string(m_nextOrder++));
    const bool paid = next.outcome == PurchaseOutcome::Complete;
    // Stored before the listener hears of it, so the order can be confirmed from the callback. A
    // deferred order has an empty receipt until CompletePayment makes one.
    m_pending[purchase.orderId] = {paid ? purchase : StorePurchase{productId, purchase.orderId, ""},
                                   paid};
    if (paid && m_listener.onPurchased)
      m_listener.onPurchased(purchase);
    else if (!paid && m_listener.onDeferred)
      m_listener.onDeferred(productId);
  });
}

bool FakeAppStore::CompletePayment(const std::string& orderId) {
  auto found = m_pending.find(orderId);
  if (found == m_pending.end() || found->second.paid)
    return false;
  // The order id stays the same, so an order deferred as "FAKE.3" is paid and later confirmed as
  // "FAKE.3".
  found->second = {MakePurchase(found->second.purchase.productId, orderId), true};
  Post([this, purchase = found->second.purchase] {
    if (m_listener.onPurchased)
      m_listener.onPurchased(purchase);
  });
  return true;
}

void FakeAppStore::ConfirmPendingPurchase(const std::string& orderId, Completion<Nothing> done) {
  m_script.Answer<Nothing>(
      Call::Confirm,
      [this, orderId] {
        auto found = m_pending.find(orderId);
        if (found == m_pending.end() || !found->second.paid)
          return services::Outcome<Nothing>::Faulted(errors::kInvalidArgument,
                                                     "no paid purchase with this order id");
        m_pending.erase(found);
        m_confirmed.push_back(orderId);
        return services::Outcome<Nothing>::Succeeded({});
      },
      std::move(done), m_lifetime);
}

// Leaves out deferred orders. The result follows the text order of the ids, so "FAKE.10" comes
// before "FAKE.2".
std::vector<StorePurchase> FakeAppStore::PendingPurchases() const {
  std::vector<StorePurchase> paid;
  for (const auto& [orderId, kept] : m_pending) {
    if (kept.paid)
      paid.push_back(kept.purchase);
  }
  return paid;
}

}  // namespace services
