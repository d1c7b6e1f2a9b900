/*
 * Runs purchases through the store client against a store emulator and has the game server credit
 * their receipts. A purchase passes from the confirmation sheet to the store, is reported to the
 * listener through the main thread queue, is acknowledged with the game server and is then
 * confirmed to the store; until that last step it stays pending. Clients of one test share a data
 * directory, so building a second one stands for the next start of the app and shows what was kept
 * on disk.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/services/AppStoreClient.h"
#include "platform/services/IdentityClient.h"
#include "platform/services/ServiceWorker.h"
#include "platform/services/StoreReceipt.h"
#include "tests/platform/services/support/LogRecorder.h"
#include "tests/platform/services/support/ServicesDevServer.h"

// The app store client against the fixture's store emulator, and its receipts against the game
// server's acknowledgement.
namespace services {
namespace {

using testing::Await;
using testing::LogRecorder;
using testing::RunUntil;
using testing::ServicesDevServer;
using testing::TempDataDir;

constexpr const char* kCoinPack = "vellum.cask.app.coin.1";

// A file that cannot be opened gives an empty string, not an error, so a caller has to check for
// the content it needs.
std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// What the listener heard.
struct Heard {
  std::vector<StorePurchase> purchased;
  std::vector<PurchaseFailure> failed;
  std::vector<std::string> deferred;

  // The callbacks capture this, so a Heard must stay in place and outlive the store that uses it.
  // The tests declare it before the store, which is therefore destroyed first.
  PurchaseListener Listener() {
    return {[this](const StorePurchase& p) { purchased.push_back(p); },
            [this](const PurchaseFailure& f) { failed.push_back(f); },
            [this](const std::string& id) { deferred.push_back(id); }};
  }
  size_t Total() const { return purchased.size() + failed.size() + deferred.size(); }
};

class AppStoreClientTest : public ::testing::Test {
 protected:
  // Signs a new player in and creates the player on the game server, which Coins and Acknowledge
  // need. A failed ASSERT here keeps the test body from running.
  void SetUp() override {
    IdentityClient identity(server.Settings(), identityDir.Path(), queue, worker);
    auto account =
        Await<IdentityAccount>(queue, [&](auto done) { identity.SignInAnonymously(done); });
    ASSERT_TRUE(account.IsSucceeded());
    idToken =
        Await<std::string>(queue, [&](auto done) { identity.GetIdToken(true, done); }).Value();
    ASSERT_EQ(server.GameCall("POST", "/player", idToken).status, 200);
  }

  std::unique_ptr<AppStoreClient> Store(Heard& heard, ServiceSettings settings) {
    auto store = std::make_unique<AppStoreClient>(settings, dir.Path(), queue, worker);
    // The listener is set before Initialize, because purchases kept from an earlier run are
    // delivered once the store is up.
    store->SetListener(heard.Listener());
    // EXPECT is used because ASSERT returns without a value, which a function with a return type
    // does not allow.
    EXPECT_TRUE(Await<std::vector<StoreProduct>>(queue, [&](auto done) {
                  store->Initialize(done);
                }).IsSucceeded());
    return store;
  }
  std::unique_ptr<AppStoreClient> Store(Heard& heard) { return Store(heard, server.Settings()); }

  // Buys through the sheet, confirming it, and waits for the store's report.
  void Buy(AppStoreClient& store, Heard& heard, const std::string& productId) {
    // Counting reports of any kind lets the wait end on a purchase, a failure or a deferral alike.
    // A failed ASSERT leaves Buy but not the calling test, so callers check what was heard.
    const size_t before = heard.Total();
    store.Purchase(productId);
    ASSERT_TRUE(store.AwaitingSheet());
    EXPECT_EQ(store.AwaitingSheet()->product.productId, productId);
    store.AnswerSheet(true);
    ASSERT_TRUE(RunUntil(queue, [&] { return heard.Total() > before; }));
  }

  devserver::testing::HttpReply Acknowledge(const StorePurchase& purchase) {
    const auto token = StoreReceipt::PurchaseToken(purchase.receipt);
    EXPECT_TRUE(token) << "the receipt carries no purchase token";
    // Without a token the call still goes out with an empty one, so the caller gets a status to
    // compare.
    return server.GameCall("POST", "/iap/acknowledge", idToken,
                           {{"productId", purchase.productId}, {"token", token.value_or("")}});
  }

  int64_t Coins() {
    // The fallback of -1 tells a reply without coinCount from a player who has 0 coins.
    return server.GameCall("GET", "/player", idToken).Json().value("coinCount", int64_t{-1});
  }

  // Declared first, so it is built before the server and the clients and destroyed after them.
  LogRecorder log;
  ServicesDevServer server;
  TempDataDir identityDir;
  TempDataDir dir;
  engine::MainThreadQueue queue;
  std::shared_ptr<ServiceWorker> worker = std::make_shared<ServiceWorker>();
  std::string idToken;
};

TEST_F(AppStoreClientTest, TheCatalogueIsPricedInThePlayersCurrency) {
  struct Case {
    const char* currency;
    const char* product;
    const char* price;
    int64_t micros;
  };
  // Micros are millionths of the currency unit: 0.99 becomes 990000, and 8000 becomes 8000000000,
  // which needs 64 bits. The literals with escaped symbols are split because a hex escape takes in
  // each hex digit that follows it, so the price's first digit would join the symbol.
  const Case cases[] = {
      {"USD", "vellum.cask.app.coin.1", "$0.99", 990000},
      {"USD", "vellum.cask.app.starter", "$2.99", 2990000},
      {"JPY", "vellum.cask.app.spin.6",
       "\xC2\xA5"
       "8000",
       8000000000},
      {"EUR", "vellum.cask.app.activity.wheel.1",
       "\xE2\x82\xAC"
       "1.09",
       1090000},
      {"XXX", "vellum.cask.app.coin.2", "$2.99", 2990000},  // unknown: the store's default
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.currency) + " " + c.product);
    ServiceSettings settings = server.Settings();
    settings.storeCurrency = c.currency;
    Heard heard;
    auto store = Store(heard, settings);
    ASSERT_TRUE(store->IsInitialized());
    const auto product = store->Product(c.product);
    ASSERT_TRUE(product);
    EXPECT_EQ(product->localizedPrice, c.price);
    EXPECT_EQ(product->priceMicros, c.micros);
    EXPECT_EQ(product->type, "consumable");
    EXPECT_FALSE(store->Product("vellum.cask.app.nothing"));
  }
}

TEST_F(AppStoreClientTest, ACompletedPurchaseIsCreditedOnceAndConsumedWhenConfirmed) {
  Heard heard;
  auto store = Store(heard);
  const int64_t before = Coins();
  Buy(*store, heard, kCoinPack);
  ASSERT_EQ(heard.purchased.size(), 1u);
  // A copy, since a later purchase grows the vector and could leave a reference dangling.
  const StorePurchase purchase = heard.purchased[0];
  EXPECT_EQ(store->PendingPurchases(), std::vector<StorePurchase>{purchase});

  auto credited = Acknowledge(purchase);
  ASSERT_EQ(credited.status, 200) << credited.body;
  EXPECT_EQ(credited.Json()["purchase"]["_id"], purchase.orderId);
  const int64_t after = Coins();
  EXPECT_GT(after, before);
  EXPECT_EQ(Acknowledge(purchase).status, 409) << "the same receipt again";
  EXPECT_EQ(Coins(), after);

  // A token whose payload was altered no longer matches its signature.
  std::string forged = StoreReceipt::PurchaseToken(purchase.receipt).value();
  // Flipping the lowest bit always gives a different character, such as c for b. The token needs a
  // dot with at least two characters before it for this index to be valid. The answer is 400,
  // unlike the 409 for a genuine receipt that was used already.
  forged[forged.find('.') - 2] ^= 1;
  EXPECT_EQ(server
                .GameCall("POST", "/iap/acknowledge", idToken,
                          {{"productId", kCoinPack}, {"token", forged}})
                .status,
            400);

  // Unconfirmed, the store refuses the product again; confirmed, it sells it again.
  store->Purchase(kCoinPack);
  // The refusal arrives without an answer to any sheet, so the purchase is started directly and
  // not through Buy.
  ASSERT_TRUE(RunUntil(queue, [&] { return !heard.failed.empty(); }));
  EXPECT_EQ(heard.failed[0].reason, PurchaseFailureReason::DuplicateTransaction);
  ASSERT_TRUE(Await<Nothing>(queue, [&](auto done) {
                store->ConfirmPendingPurchase(purchase.orderId, done);
              }).IsSucceeded());
  EXPECT_TRUE(store->PendingPurchases().empty());
  EXPECT_EQ(server.AdminGet("/admin/store/purchases/" + purchase.orderId)["state"], "consumed");
  Buy(*store, heard, kCoinPack);
  EXPECT_EQ(heard.purchased.size(), 2u);
  // A new order id shows that this is a second sale and not the first purchase delivered again.
  EXPECT_NE(heard.purchased[1].orderId, purchase.orderId);
}

TEST_F(AppStoreClientTest, AnUnconfirmedPurchaseIsDeliveredAgainAtTheNextStart) {
  StorePurchase purchase;
  {
    Heard heard;
    auto store = Store(heard);
    Buy(*store, heard, kCoinPack);
    ASSERT_EQ(heard.purchased.size(), 1u);
    purchase = heard.purchased[0];
  }  // the run stops before the acknowledgement
  const auto kept = dir.Path() / "store-purchases.json";
  // The struct keyword is needed because a function named stat exists beside the type.
  struct stat info {};
  ASSERT_EQ(::stat(kept.c_str(), &info), 0);
  // The mask drops the file type bits and leaves the permissions: the owner may read and write,
  // nobody else has access.
  EXPECT_EQ(info.st_mode & 0777, 0600);

  Heard again;
  auto store = Store(again);
  ASSERT_TRUE(RunUntil(queue, [&] { return !again.purchased.empty(); }));
  // The whole purchase is compared, so the receipt has to come back from disk unchanged for the
  // game server to accept it.
  EXPECT_EQ(again.purchased, std::vector<StorePurchase>{purchase});
  const int64_t before = Coins();
  ASSERT_EQ(Acknowledge(again.purchased[0]).status, 200);
  EXPECT_GT(Coins(), before);
  ASSERT_TRUE(Await<Nothing>(queue, [&](auto done) {
                store->ConfirmPendingPurchase(purchase.orderId, done);
              }).IsSucceeded());
  // Ends this client before the next one opens the same directory.
  store.reset();

  Heard third;
  auto confirmed = Store(third);
  // There is no event to wait for when nothing should arrive, so the queue is drained to run
  // whatever delivery may be waiting.
  queue.Drain();
  EXPECT_TRUE(third.purchased.empty()) << "a confirmed purchase is not delivered again";
  EXPECT_TRUE(confirmed->PendingPurchases().empty());
  EXPECT_FALSE(log.Contains(StoreReceipt::PurchaseToken(purchase.receipt).value()))
      << "the purchase token is never logged";
}

TEST_F(AppStoreClientTest, APurchaseAwaitingPaymentIsDeliveredOncePaid) {
  // The outcome is scripted before the purchase that is to meet it.
  server.AdminSend("POST", "/admin/store/script", {{"outcome", "pending"}});
  std::string orderId;
  {
    Heard heard;
    auto store = Store(heard);
    Buy(*store, heard, kCoinPack);
    EXPECT_EQ(heard.deferred, std::vector<std::string>{kCoinPack});
    EXPECT_TRUE(heard.purchased.empty());
    // A purchase awaiting payment is kept in the file but is not among the pending ones, as there
    // is nothing to credit yet.
    EXPECT_TRUE(store->PendingPurchases().empty());
    const nlohmann::json kept =
        nlohmann::json::parse(ReadText(dir.Path() / "store-purchases.json"));
    // The deferral reports the product id alone, so the order id has to come from the file.
    orderId = kept["purchases"][0]["orderId"];
  }
  // The payment goes through while no client exists, so the next one has to learn of it from the
  // store.
  server.AdminSend("POST", "/admin/store/complete", {{"orderId", orderId}});
  Heard heard;
  auto store = Store(heard);
  ASSERT_TRUE(RunUntil(queue, [&] { return !heard.purchased.empty(); }));
  EXPECT_EQ(heard.purchased[0].orderId, orderId);
  EXPECT_EQ(Acknowledge(heard.purchased[0]).status, 200);
}

TEST_F(AppStoreClientTest, FailedAndCancelledPurchasesKeepNothing) {
  struct Case {
    const char* name;
    const char* scripted;  // the store's failure reason, or nullptr
    bool confirmSheet;
    const char* unattended;
    PurchaseFailureReason reason;
  };
  const Case cases[] = {
      {"declined", "PAYMENT_DECLINED", true, "", PurchaseFailureReason::PaymentDeclined},
      {"cancelled at the store", "USER_CANCELLED", true, "", PurchaseFailureReason::UserCancelled},
      {"unavailable", "PURCHASING_UNAVAILABLE", true, "",
       PurchaseFailureReason::PurchasingUnavailable},
      {"sheet cancelled", nullptr, false, "", PurchaseFailureReason::UserCancelled},
      {"unattended cancel", nullptr, false, "cancel", PurchaseFailureReason::UserCancelled},
  };
  const int64_t before = Coins();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases without a scripted reason end at the sheet, so the store needs no outcome for
    // them.
    if (c.scripted)
      server.AdminSend("POST", "/admin/store/script",
                       {{"outcome", "fail"}, {"reason", c.scripted}});
    ServiceSettings settings = server.Settings();
    settings.storeUnattendedSheet = c.unattended;
    Heard heard;
    auto store = Store(heard, settings);
    store->Purchase(kCoinPack);
    // With an unattended answer set, the client settles the sheet itself and AnswerSheet is not
    // called.
    if (*c.unattended == '\0') {
      ASSERT_TRUE(store->AwaitingSheet());
      store->AnswerSheet(c.confirmSheet);
    }
    ASSERT_TRUE(RunUntil(queue, [&] { return heard.Total() > 0; }));
    ASSERT_EQ(heard.failed.size(), 1u);
    EXPECT_EQ(heard.failed[0].productId, kCoinPack);
    EXPECT_EQ(heard.failed[0].reason, c.reason);
    EXPECT_FALSE(store->AwaitingSheet());
    EXPECT_TRUE(store->PendingPurchases().empty());
  }
  // Compared once after the loop, so a credit from any of the cases would show.
  EXPECT_EQ(Coins(), before);
}

TEST_F(AppStoreClientTest, ASecondPurchaseWhileOneRunsIsRefusedAndTheUnattendedSheetConfirms) {
  ServiceSettings settings = server.Settings();
  settings.storeUnattendedSheet = "confirm";
  Heard heard;
  auto store = Store(heard, settings);
  store->Purchase(kCoinPack);
  // The queue has not run since the first call, so that purchase is still open and this one is
  // refused.
  store->Purchase("vellum.cask.app.coin.2");
  // Waits for both reports without relying on which comes first.
  ASSERT_TRUE(RunUntil(queue, [&] { return heard.Total() >= 2; }));
  ASSERT_EQ(heard.failed.size(), 1u);
  EXPECT_EQ(heard.failed[0].reason, PurchaseFailureReason::ExistingPurchasePending);
  ASSERT_EQ(heard.purchased.size(), 1u);
  EXPECT_EQ(heard.purchased[0].productId, kCoinPack);
}

TEST_F(AppStoreClientTest, TheSettingsOverlayCarriesNoReceiptKey) {
  const std::string overlay = ReadText(server.OverlayFile());
  const std::string key = ReadText(server.OverlayFile().parent_path() / "store-key");
  // A key file that could not be read gives an empty string; stopping here keeps the search below
  // from running with a useless key.
  ASSERT_GE(key.size(), 64u);
  // Comparing the first 64 characters means that a line break at the end of the key file cannot
  // hide a match.
  EXPECT_EQ(overlay.find(key.substr(0, 64)), std::string::npos);
  EXPECT_EQ(overlay.find("receiptKey"), std::string::npos);
  EXPECT_FALSE(server.Settings().storeBaseUrl.empty());
}

}  // namespace
}  // namespace services
