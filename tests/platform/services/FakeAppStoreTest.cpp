/*
 * Tests the reading of purchase tokens from receipts, and the in-memory store double that other
 * code can use in place of a real store. The double takes scripted outcomes and posts its reports
 * to the main thread queue, so a test has to drain the queue after a call before it looks at what
 * the listener collected. Purchases stay pending until a confirmation succeeds.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/MainThreadQueue.h"
#include "platform/services/FakeAppStore.h"
#include "platform/services/StoreReceipt.h"

// The store double and the reading of receipts.
namespace services {
namespace {

TEST(StoreReceiptTest, TheTokenIsReadFromThreeNestedDocumentsOnly) {
  struct Case {
    const char* name;
    std::string receipt;
    std::optional<std::string> token;
  };
  // The token sits three levels deep: Payload is text holding JSON, its json member is again text
  // holding JSON, and purchaseToken is in there. Each level escapes the quotes of the one inside
  // it. A missing, empty or wrongly typed value gives no token and no exception.
  const Case cases[] = {
      {"well formed", R"({"Payload":"{\"json\":\"{\\\"purchaseToken\\\":\\\"abc.12\\\"}\"}"})",
       "abc.12"},
      {"not JSON", "receipt", std::nullopt},
      {"no payload", R"({"Store":"DevStore"})", std::nullopt},
      {"payload not text", R"({"Payload":{"json":"{}"}})", std::nullopt},
      {"payload not JSON", R"({"Payload":"{json"})", std::nullopt},
      {"no token", R"({"Payload":"{\"json\":\"{\\\"orderId\\\":\\\"1\\\"}\"}"})", std::nullopt},
      {"empty token", R"({"Payload":"{\"json\":\"{\\\"purchaseToken\\\":\\\"\\\"}\"}"})",
       std::nullopt},
      {"token a number", R"({"Payload":"{\"json\":\"{\\\"purchaseToken\\\":7}\"}"})", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StoreReceipt::PurchaseToken(c.receipt), c.token) << c.name;
}

class FakeAppStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store.SetProducts({{"coin.1", "consumable", "$0.99", 990000, "USD"}});
    store.SetListener({[this](const StorePurchase& p) { purchased.push_back(p); },
                       [this](const PurchaseFailure& f) { failed.push_back(f.reason); },
                       [this](const std::string& id) { deferred.push_back(id); }});
  }
  void Initialize() {
    store.Initialize({});
    queue.Drain();
    queue.Drain();  // kept purchases are delivered after the initialisation's answer
  }

  // Declared before the store, which is constructed with it.
  engine::MainThreadQueue queue;
  FakeAppStore store{queue};
  std::vector<StorePurchase> purchased;
  std::vector<PurchaseFailureReason> failed;
  std::vector<std::string> deferred;
};

TEST_F(FakeAppStoreTest, PurchasesFollowTheScriptAndStayPendingUntilConfirmed) {
  // Before Initialize the store cannot sell, so this is reported as PurchasingUnavailable.
  store.Purchase("coin.1");
  queue.Drain();
  EXPECT_EQ(failed, std::vector{PurchaseFailureReason::PurchasingUnavailable});
  Initialize();
  store.ScriptPurchase(FakeAppStore::PurchaseOutcome::Fail);
  store.ScriptPurchase(FakeAppStore::PurchaseOutcome::Pending);
  // Round 0 cancels the sheet and uses up no scripted outcome; round 1 confirms and meets Fail,
  // round 2 confirms and meets Pending. That gives UserCancelled, PaymentDeclined and one
  // deferral.
  for (int i = 0; i < 3; ++i) {
    store.Purchase("coin.1");
    ASSERT_TRUE(store.AwaitingSheet());
    store.AnswerSheet(i != 0);
    queue.Drain();
  }
  EXPECT_EQ(failed, (std::vector{PurchaseFailureReason::PurchasingUnavailable,
                                 PurchaseFailureReason::UserCancelled,
                                 PurchaseFailureReason::PaymentDeclined}));
  EXPECT_EQ(deferred, std::vector<std::string>{"coin.1"});
  // The cancelled and the declined round took no order number, so the deferred purchase is FAKE.1.
  ASSERT_TRUE(store.CompletePayment("FAKE.1"));
  queue.Drain();
  ASSERT_EQ(purchased.size(), 1u);
  EXPECT_EQ(StoreReceipt::PurchaseToken(purchased[0].receipt), "fake-token-FAKE.1");

  store.Purchase("coin.1");
  queue.Drain();
  // The last failure before this call was PaymentDeclined, so a missing report would be noticed.
  EXPECT_EQ(failed.back(), PurchaseFailureReason::DuplicateTransaction);
  // Stays empty until the callback runs, which tells an answer that never came from a failed one.
  std::optional<bool> confirmed;
  store.ConfirmPendingPurchase("FAKE.1", [&](Outcome<Nothing> o) { confirmed = o.IsSucceeded(); });
  queue.Drain();
  EXPECT_EQ(confirmed, true);
  EXPECT_TRUE(store.PendingPurchases().empty());
  EXPECT_EQ(store.ConfirmedOrders(), std::vector<std::string>{"FAKE.1"});
}

TEST_F(FakeAppStoreTest, KeptPurchasesAreDeliveredAfterInitialisationAndAFailedConfirmKeepsThem) {
  store.KeepPurchase(FakeAppStore::MakePurchase("coin.1", "OLD.1"));
  // Scripted ahead of time: initialisation goes through, and the failure waits for the
  // confirmation.
  store.Script().FailNext(FakeAppStore::Call::Confirm, {"NETWORK_ERROR", "offline"});
  Initialize();
  ASSERT_EQ(purchased.size(), 1u);
  EXPECT_EQ(purchased[0].orderId, "OLD.1");
  std::optional<bool> confirmed;
  store.ConfirmPendingPurchase("OLD.1", [&](Outcome<Nothing> o) { confirmed = o.IsSucceeded(); });
  queue.Drain();
  EXPECT_EQ(confirmed, false);
  // The purchase has to remain after the failure, or it could not be confirmed later.
  EXPECT_EQ(store.PendingPurchases().size(), 1u);
}

}  // namespace
}  // namespace services
