/*
 * Runs the purchase flow against a store reached over HTTP. The catalogue, the sheet, the ledger
 * and the listener are used on the main thread; worker jobs carry copies of what they need and
 * hand replies back through the poster, which drops them if the client is gone. A purchase goes
 * from Purchase through AnswerSheet and BuyConfirmed to Settle, which records it in the ledger
 * before telling the listener. It stays there until ConfirmPendingPurchase has had it consumed.
 * The first successful Initialize opens the way for purchases and brings back those left over from
 * earlier runs.
 */
#include "platform/services/AppStoreClient.h"

#include <nlohmann/json.hpp>

#include "platform/engine/Log.h"
#include "platform/net/PercentEncoding.h"
#include "platform/net/Transport.h"
#include "platform/services/ServiceHttp.h"
#include "platform/services/ServiceWorker.h"

namespace services {

// The store's answer to a purchase or a payment check, read on the worker.
struct AppStoreClient::PurchaseReply {
  // When set, state and purchase must not be relied on: they may be empty or only partly filled.
  std::optional<ServiceError> error;
  std::string state;  // "purchased", "pending", "consumed"
  StorePurchase purchase;
};

namespace {

// Translates the store's error codes for the listener. A network error counts as purchasing being
// unavailable, and a code not listed here becomes Unknown.
PurchaseFailureReason ReasonOf(const std::string& code) {
  static const std::map<std::string, PurchaseFailureReason> kReasons = {
      {"USER_CANCELLED", PurchaseFailureReason::UserCancelled},
      {"PAYMENT_DECLINED", PurchaseFailureReason::PaymentDeclined},
      {"PRODUCT_UNAVAILABLE", PurchaseFailureReason::ProductUnavailable},
      {"PURCHASING_UNAVAILABLE", PurchaseFailureReason::PurchasingUnavailable},
      {"DUPLICATE_TRANSACTION", PurchaseFailureReason::DuplicateTransaction},
      {errors::kNetwork, PurchaseFailureReason::PurchasingUnavailable},
  };
  auto found = kReasons.find(code);
  return found == kReasons.end() ? PurchaseFailureReason::Unknown : found->second;
}

// A missing member and one that is not a string both read as "", so callers need only one check
// for empty.
std::string Text(const nlohmann::json& object, const char* name) {
  auto member = object.find(name);
  return member != object.end() && member->is_string() ? member->get<std::string>() : "";
}

// {"orderId","productId","state","receipt"?}
std::optional<ServiceError> ReadPurchase(const net::HttpResponse& response, std::string& state,
                                         StorePurchase& purchase) {
  if (auto error = ServiceHttp::ErrorOf(response))
    return error;
  // With exceptions turned off, malformed text yields a discarded value, which is not an object
  // and so fails the check below.
  const nlohmann::json reply = nlohmann::json::parse(response.body, nullptr, false);
  if (!reply.is_object())
    return ServiceError{errors::kBadReply, "the store's answer is unreadable"};
  state = Text(reply, "state");
  purchase = {Text(reply, "productId"), Text(reply, "orderId"), Text(reply, "receipt")};
  // A receipt is demanded only for a paid purchase: "pending" without one is accepted, "purchased"
  // without one is a bad reply. The order id is needed in either case, since the ledger is
  // searched by it.
  const bool known = state == "pending" || state == "consumed" ||
                     (state == "purchased" && !purchase.receipt.empty());
  if (!known || purchase.orderId.empty())
    return ServiceError{errors::kBadReply, "the store's purchase record is incomplete"};
  return std::nullopt;
}

// One entry without a product id rejects the whole catalogue, while other missing fields are
// tolerated. A priceMicros of 990000 is kept; the text "990000" or the fraction 0.99 reads as 0.
std::optional<std::vector<StoreProduct>> ReadProducts(const std::string& body) {
  const nlohmann::json reply = nlohmann::json::parse(body, nullptr, false);
  if (!reply.is_object() || !reply.contains("products") || !reply["products"].is_array())
    return std::nullopt;
  std::vector<StoreProduct> products;
  for (const auto& item : reply["products"]) {
    if (!item.is_object() || Text(item, "productId").empty())
      return std::nullopt;
    const auto micros = item.find("priceMicros");
    products.push_back(
        {Text(item, "productId"), Text(item, "type"), Text(item, "price"),
         micros != item.end() && micros->is_number_integer() ? micros->get<int64_t>() : 0,
         Text(item, "currency")});
  }
  return products;
}

}  // namespace

// m_poster is built from m_lifetime, so the class has to declare m_lifetime before it: members are
// initialised in order of declaration, not in the order written here.
AppStoreClient::AppStoreClient(ServiceSettings settings, const std::filesystem::path& dataDir,
                               engine::MainThreadQueue& mainThread,
                               std::shared_ptr<ServiceWorker> worker)
    : m_poster(mainThread, m_lifetime),
      m_settings(std::move(settings)),
      m_worker(std::move(worker)),
      m_ledger(dataDir / "store-purchases.json") {}

AppStoreClient::~AppStoreClient() = default;

// May be called again to refresh the catalogue. A failed call leaves the earlier products and the
// initialised state as they were.
void AppStoreClient::Initialize(Completion<std::vector<StoreProduct>> done) {
  const std::string url = m_settings.storeBaseUrl + "/products?currency=" +
                          net::PercentEncoding::Encode(m_settings.storeCurrency);
  // The job gets its own copy of the settings and the finished URL, so the worker reads no member
  // of the client.
  m_worker->Run([this, poster = m_poster, settings = m_settings, url,
                 done = std::move(done)](net::Transport& http) mutable {
    http.Send(ServiceHttp::Get(settings, url), [this, poster, done = std::move(done)](
                                                   net::HttpResponse response) mutable {
      // Only a starting value; each branch below replaces it.
      Outcome<std::vector<StoreProduct>> outcome = Outcome<std::vector<StoreProduct>>::Cancelled();
      if (auto error = ServiceHttp::ErrorOf(response))
        outcome = Outcome<std::vector<StoreProduct>>::Faulted(*error);
      else if (auto products = ReadProducts(response.body))
        outcome = Outcome<std::vector<StoreProduct>>::Succeeded(std::move(*products));
      else
        outcome = Outcome<std::vector<StoreProduct>>::Faulted(
            errors::kBadReply, "the store's catalogue is unreadable");
      // `this` only on the main thread, once the poster found the client alive.
      poster.Answer<std::vector<StoreProduct>>(std::move(done), std::move(outcome),
                                               [this](Outcome<std::vector<StoreProduct>>& answer) {
                                                 if (!answer.IsSucceeded())
                                                   return;
                                                 // Cleared first, so products the store no longer
                                                 // lists cannot be bought from an old entry.
                                                 m_products.clear();
                                                 for (const StoreProduct& product : answer.Value())
                                                   m_products[product.productId] = product;
                                                 // Only the first success delivers kept purchases; a
                                                 // later refresh would otherwise hand the listener
                                                 // the same ones again within this run.
                                                 const bool first = !m_initialized;
                                                 m_initialized = true;
                                                 if (first)
                                                   DeliverKept();
                                               });
    });
  });
}

// Returns a copy, so the caller's product is unaffected when a refresh clears the catalogue.
std::optional<StoreProduct> AppStoreClient::Product(const std::string& productId) const {
  auto found = m_products.find(productId);
  if (found == m_products.end())
    return std::nullopt;
  return found->second;
}

// Purchases of earlier runs: paid ones reach the listener again (after the initialisation's
// own answer); those still awaiting payment are asked about.
void AppStoreClient::DeliverKept() {
  for (const PurchaseLedger::Entry& entry : m_ledger.Entries()) {
    // Delivery is posted, not called directly, because this runs inside the poster's apply step,
    // which comes before the caller's done.
    if (entry.paid)
      m_poster.Run([this, purchase = entry.purchase] { Deliver(purchase); });
    else
      CheckPayment(entry.purchase.orderId);
  }
}

// The entry stays in the ledger after delivery, so an unconfirmed purchase comes again at each
// start and the listener must cope with repeats. With no listener set, nothing is lost for the
// same reason.
void AppStoreClient::Deliver(const StorePurchase& purchase) {
  // Confirmed meanwhile: nothing to deliver.
  if (m_ledger.Find(purchase.orderId) && m_listener.onPurchased)
    m_listener.onPurchased(purchase);
}

// Asks the store what became of a purchase that was unpaid when last recorded. The answer changes
// the ledger on the main thread only.
void AppStoreClient::CheckPayment(const std::string& orderId) {
  const std::string url =
      m_settings.storeBaseUrl + "/purchases/" + net::PercentEncoding::Encode(orderId);
  m_worker->Run([this, poster = m_poster, settings = m_settings, url,
                 orderId](net::Transport& http) {
    http.Send(ServiceHttp::Get(settings, url), [this, poster, orderId](net::HttpResponse response) {
      auto reply = std::make_shared<PurchaseReply>();
      reply->error = ReadPurchase(response, reply->state, reply->purchase);
      // Only a completed request with status 404 shows that the order is unknown. A connection
      // failure says nothing about it and must not remove the entry.
      const bool gone = response.outcome == net::HttpOutcome::Completed && response.status == 404;
      poster.Run([this, reply, orderId, gone] {
        // A reply of "pending", or any other error, matches neither branch: the entry stays and is
        // asked about again at a later start.
        if (gone || (!reply->error && reply->state == "consumed")) {
          m_ledger.Remove(orderId);
        } else if (!reply->error && reply->state == "purchased") {
          // Recorded before delivery because Deliver skips orders the ledger does not hold, and
          // because a confirmation is accepted only for a paid entry.
          m_ledger.Put({reply->purchase, true});
          Deliver(reply->purchase);
        }
      });
    });
  });
}

// Posted even when called on the main thread, so the listener hears of a failure after Purchase or
// AnswerSheet has returned, never from inside it.
void AppStoreClient::Fail(const std::string& productId, PurchaseFailureReason reason,
                          std::string message) {
  m_poster.Run([this, failure = PurchaseFailure{productId, reason, std::move(message)}] {
    if (m_listener.onFailed)
      m_listener.onFailed(failure);
  });
}

// Checks run from the most general to the most specific, and the first that fails is the one
// reported: during a running purchase, even an unknown product id gives ExistingPurchasePending. A
// refused call changes no state.
void AppStoreClient::Purchase(const std::string& productId) {
  if (m_buying)
    return Fail(productId, PurchaseFailureReason::ExistingPurchasePending,
                "another purchase is running");
  if (!m_initialized)
    return Fail(productId, PurchaseFailureReason::PurchasingUnavailable,
                "the store is not initialised");
  auto product = Product(productId);
  if (!product)
    return Fail(productId, PurchaseFailureReason::ProductUnavailable, "not in the catalogue");
  // An earlier purchase of the same product has to leave the ledger before it can be bought again.
  if (m_ledger.HasProduct(productId))
    return Fail(productId, PurchaseFailureReason::DuplicateTransaction,
                "bought already and not confirmed yet");
  // Stays true from here through the sheet and the request, until a cancel or Settle clears it.
  // m_sheet covers only the wait for the player's answer.
  m_buying = true;
  m_sheet = PurchaseSheet{*product};
  // Any other value leaves the sheet to the player. The automatic answer is posted, so Purchase
  // returns with the sheet open and the flow is the same as with a real answer.
  const std::string& unattended = m_settings.storeUnattendedSheet;
  if (unattended == "confirm" || unattended == "cancel")
    m_poster.Run([this, confirm = unattended == "confirm"] { AnswerSheet(confirm); });
}

void AppStoreClient::AnswerSheet(bool confirmed) {
  // A second answer, such as a double tap, finds no sheet and does nothing, so one sheet cannot
  // lead to two requests.
  if (!m_sheet)
    return;
  // Copied first, because the reset destroys the sheet's product.
  const StoreProduct product = m_sheet->product;
  m_sheet.reset();
  if (!confirmed) {
    // Cleared only on a cancel. After a confirmation the purchase is still running until Settle.
    m_buying = false;
    return Fail(product.productId, PurchaseFailureReason::UserCancelled,
                "the player cancelled the purchase");
  }
  BuyConfirmed(product);
}

void AppStoreClient::BuyConfirmed(const StoreProduct& product) {
  // Without an account set by the game, the purchase is tagged with the ledger's device account.
  // It is read here, before the job starts, because the ledger belongs to the main thread.
  const std::string account =
      m_obfuscatedAccount.empty() ? m_ledger.DeviceAccount() : m_obfuscatedAccount;
  const std::string body =
      nlohmann::json{{"productId", product.productId}, {"accountId", account}}.dump();
  // The product id travels along because an error reply may not name the product, and the failure
  // report needs it.
  m_worker->Run([this, poster = m_poster, settings = m_settings, body,
                 productId = product.productId](net::Transport& http) {
    http.Send(ServiceHttp::PostJson(settings, settings.storeBaseUrl + "/purchases", body),
              [this, poster, productId](net::HttpResponse response) {
                auto reply = std::make_shared<PurchaseReply>();
                reply->error = ReadPurchase(response, reply->state, reply->purchase);
                poster.Run([this, reply, productId] { Settle(productId, *reply); });
              });
  });
}

void AppStoreClient::Settle(const std::string& productId, const PurchaseReply& reply) {
  // Cleared before anyone is told, since Deliver calls the listener directly and the listener may
  // start another purchase from there.
  m_buying = false;
  if (reply.error) {
    return Fail(productId, ReasonOf(reply.error->code), reply.error->message);
  }
  // For "pending" the entry is stored as unpaid and onDeferred is called; the next start then asks
  // the store about it through CheckPayment.
  const bool paid = reply.state == "purchased";
  // Kept before anyone hears of it: a run stopped from here on delivers it at the next start.
  m_ledger.Put({reply.purchase, paid});
  if (paid) {
    Deliver(reply.purchase);
  } else if (m_listener.onDeferred) {
    m_listener.onDeferred(productId);
  }
}

// Has the store consume a paid purchase and then forgets it. An unknown or unpaid order is refused
// without a request, and that answer is posted too, so done never runs inside this call.
void AppStoreClient::ConfirmPendingPurchase(const std::string& orderId, Completion<Nothing> done) {
  const PurchaseLedger::Entry* entry = m_ledger.Find(orderId);
  if (!entry || !entry->paid) {
    m_poster.Answer<Nothing>(
        std::move(done),
        Outcome<Nothing>::Faulted(errors::kInvalidArgument, "no paid purchase with this order id"));
    return;
  }
  const std::string url =
      m_settings.storeBaseUrl + "/purchases/" + net::PercentEncoding::Encode(orderId) + "/consume";
  m_worker->Run([this, poster = m_poster, settings = m_settings, url, orderId,
                 done = std::move(done)](net::Transport& http) mutable {
    http.Send(
        ServiceHttp::PostJson(settings, url, "{}"),
        [this, poster, orderId, done = std::move(done)](net::HttpResponse response) mutable {
          auto error = ServiceHttp::ErrorOf(response);
          // The store no longer knowing the order means it is consumed already.
          if (error && response.outcome == net::HttpOutcome::Completed && response.status == 404)
            error.reset();
          // On failure the entry stays in the ledger, so the game can confirm again; if that
          // repeat meets a 404, it counts as success and clears the entry.
          auto outcome =
              error ? Outcome<Nothing>::Faulted(*error) : Outcome<Nothing>::Succeeded({});
          poster.Answer<Nothing>(std::move(done), std::move(outcome),
                                 [this, orderId](Outcome<Nothing>& answer) {
                                   // Runs before done, so a caller that looks at PendingPurchases
                                   // from its completion no longer finds this order.
                                   if (answer.IsSucceeded())
                                     m_ledger.Remove(orderId);
                                 });
        });
  });
}

// Leaves out purchases still awaiting payment. The copies stay valid when the ledger changes
// later.
std::vector<StorePurchase> AppStoreClient::PendingPurchases() const {
  std::vector<StorePurchase> paid;
  for (const PurchaseLedger::Entry& entry : m_ledger.Entries()) {
    if (entry.paid)
      paid.push_back(entry.purchase);
  }
  return paid;
}

}  // namespace services
