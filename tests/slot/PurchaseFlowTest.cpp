/*
 * Runs purchases from the tap on the buy button to the consumed order, with a fake store and
 * server answers supplied by each test. A tap opens the store's sheet, the store's completion
 * sends an acknowledgement to the server, and the server's answer decides whether the coins are
 * credited and the order is confirmed. The tests compare the coin balance, the store's pending and
 * confirmed orders, the overlay count, the alert and the `actions` list at these stages. Order
 * matters: the store is started before the product is bound, and an acknowledgement can be
 * answered only after Settle has let it go out.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/framework/DataTableModule.h"
#include "src/framework/IAP_product.h"
#include "tests/slot/PurchaseFixture.h"

namespace mainscreen {
namespace {

using services::FakeAppStore;
using services::PurchaseFailureReason;

class PurchaseFlowTest : public PurchaseFixture {};

// Joins each parameter as name=value in recorded order, so that one comparison covers names,
// values and order together.
std::vector<std::string> Parameters(const game::FirebaseManager::LoggedEvent& event) {
  std::vector<std::string> out;
  for (const auto& [name, value] : event.parameters)
    out.push_back(name + "=" + value);
  return out;
}

// Filters the recorded analytics down to purchases. The size of the result is the number of
// purchases reported, which is how the tests notice a double report or a report for a failed
// purchase.
std::vector<game::FirebaseManager::LoggedEvent> PurchasedEvents() {
  std::vector<game::FirebaseManager::LoggedEvent> out;
  for (const auto& event : game::FirebaseManager::RecordedEvents()) {
    if (event.name == "iap_purchased")
      out.push_back(event);
  }
  return out;
}

// Walks through the successful path in stages and checks after each one what must not have
// happened yet: no consumption before the server's answer, and no request action before the alert
// is pressed.
TEST_F(PurchaseFlowTest, ACoinPackIsBoughtThroughTheSheetAcknowledgedCreditedAndConsumedOnce) {
  StartStore();
  BindCoinPack();
  EXPECT_EQ(product->m_productCost->GetText(), "$0.99");

  ASSERT_TRUE(TapBuy()) << input.LastError();
  Settle();
  ASSERT_TRUE(sheet->IsShown());
  EXPECT_EQ(sheet->_priceText->GetText(), "$0.99");
  EXPECT_EQ(sheet->ShownProduct(), kCoinPack);
  EXPECT_EQ(LoadingCount(), 1) << "the overlay stands from the tap";
  ASSERT_TRUE(TapSheet("BuyButton")) << input.LastError();
  Settle();
  EXPECT_FALSE(sheet->IsShown());

  const auto sent = Acknowledgements();
  ASSERT_EQ(sent.size(), 1u);
  // The whole JSON body is compared, so an additional field would fail here as well as a wrong
  // token.
  EXPECT_EQ(sent[0], (nlohmann::json{{"productId", kCoinPack}, {"token", "fake-token-FAKE.1"}}));
  EXPECT_EQ(actions, std::vector<std::string>{"purchased"}) << "at the store's completion";
  EXPECT_EQ(LoadingCount(), 1) << "the second overlay waits for the server";
  EXPECT_TRUE(store->ConfirmedOrders().empty()) << "nothing is consumed before the server";

  // The 6000 is the new total and not an amount to add. The player starts with 1000 and the pack
  // gives 5000; adding the server's figure to the balance would end at 7000.
  AnswerAcknowledgement(200, Credited("FAKE.1", 6000));
  EXPECT_EQ(game::PlayerDataController::CoinCount(), 6000);
  EXPECT_EQ(store->ConfirmedOrders(), std::vector<std::string>{"FAKE.1"});
  EXPECT_TRUE(store->PendingPurchases().empty());
  EXPECT_EQ(LoadingCount(), 0);
  const auto events = PurchasedEvents();
  ASSERT_EQ(events.size(), 1u);
  // The balances from before the purchase.
  EXPECT_EQ(Parameters(events[0]),
            (std::vector<std::string>{"CityLevel=1", "MinimumHousePrice=0", "RemainEnergy=20",
                                      "RemainCoin=1000", "CreatedDays=0"}));

  EXPECT_EQ(AlertText(), "5K coins");
  EXPECT_EQ(actions, std::vector<std::string>{"purchased"}) << "the request action waits";
  PressAlert();
  EXPECT_EQ(actions, (std::vector<std::string>{"purchased", "requested"}));
  EXPECT_FALSE(manager->IsPurchasing());
  // Pressing the alert only runs the waiting action; it must not send a second acknowledgement.
  EXPECT_EQ(Acknowledgements().size(), 1u);
}

// BindCoinPack(false) binds the product without the success alert. With no alert to wait for,
// "requested" follows as soon as the server's answer has been handled.
TEST_F(PurchaseFlowTest, WithoutTheSuccessAlertTheRequestActionRunsOnceTheOverlayCloses) {
  StartStore();
  BindCoinPack(false);
  // The store now accepts the sheet by itself, so no TapSheet step is needed between the tap and
  // the acknowledgement.
  store->AnswerSheetsWith(true);
  ASSERT_TRUE(TapBuy());
  Settle();
  AnswerAcknowledgement(200, Credited("FAKE.1", 6000));
  EXPECT_EQ(actions, (std::vector<std::string>{"purchased", "requested"}));
  EXPECT_EQ(Alert(), nullptr);
  EXPECT_EQ(LoadingCount(), 0);
}

// One purchase spans the time from the tap to the server's answer, not just to the store's
// completion. The test taps in both halves of that span and then once more after it.
TEST_F(PurchaseFlowTest, ASecondTapDuringAPurchaseIsIgnoredUntilTheServerAnswered) {
  StartStore();
  BindCoinPack(false);
  store->AnswerSheetsWith(true);
  // Two taps in one frame, before anything covers the button.
  product->m_IAPBtn->onClick.Invoke();
  // Invoking onClick directly skips hit testing, so an overlay covering the button cannot be what
  // stops the second purchase; the purchase code has to refuse it.
  product->m_IAPBtn->onClick.Invoke();
  Settle();
  EXPECT_EQ(store->PurchaseRequests(), 1);
  ASSERT_EQ(Acknowledgements().size(), 1u);
  // Waiting for the server: still one purchase.
  product->m_IAPBtn->onClick.Invoke();
  // The result of this tap is left unchecked because the overlay may cover the button. Whether the
  // tap lands or not, the request count must stay at 1.
  TapBuy();
  Settle();
  EXPECT_EQ(store->PurchaseRequests(), 1);
  EXPECT_EQ(Acknowledgements().size(), 1u);
  EXPECT_EQ(Alert(), nullptr) << "no failure alert for an ignored tap";

  AnswerAcknowledgement(200, Credited("FAKE.1", 6000));
  EXPECT_EQ(game::PlayerDataController::CoinCount(), 6000);
  EXPECT_EQ(actions, (std::vector<std::string>{"purchased", "requested"}));
  // Over: the next tap is a new purchase.
  product->m_IAPBtn->onClick.Invoke();
  Settle();
  // A second request proves that the server's answer released the guard; if it stayed set, the
  // count would remain 1.
  EXPECT_EQ(store->PurchaseRequests(), 2);
}

// Every way a purchase can go wrong leaves the balance alone and closes the overlay.
struct FailureCase {
  const char* name;
  // The step at which the purchase breaks. Sheet: the player cancels. Store: the player confirms
  // but the store fails the purchase. Server: the store has completed, and the acknowledgement
  // gets an error or no answer.
  enum Kind { Sheet, Store, Server } kind;
  // Read only for Store cases; the other rows pass {} to fill the position.
  PurchaseFailureReason reason = PurchaseFailureReason::Unknown;
  long status = 0;  // server: the acknowledgement's status, 0 for no answer
  // The actions expected to have run, in order. A sheet or store failure gives "failed". A server
  // failure gives "purchased" alone, because that action already ran at the store's completion.
  std::vector<std::string> actions;
  // True where the store took the purchase but the server did not credit it. The order then has to
  // stay pending, or the player would have nothing to show for the payment.
  bool keptForNextStart = false;
};

class PurchaseFailureTest : public PurchaseFixture,
                            public ::testing::WithParamInterface<FailureCase> {};

// One body serves the three kinds of failure: each step below picks its branch from the kind, and
// the checks at the end are the same for every row.
TEST_P(PurchaseFailureTest, ChangesNoBalanceAndShowsTheFailure) {
  const FailureCase& c = GetParam();
  StartStore();
  BindCoinPack();
  // The failure has to be scripted before the tap, so that it is in place when the purchase
  // request reaches the store.
  if (c.kind == FailureCase::Store)
    store->ScriptPurchase(FakeAppStore::PurchaseOutcome::Fail, c.reason);
  ASSERT_TRUE(TapBuy());
  Settle();
  // Store and Server cases both confirm the sheet; they differ only in what happens afterwards.
  ASSERT_TRUE(TapSheet(c.kind == FailureCase::Sheet ? "CancelButton" : "BuyButton"));
  Settle();
  // Only the Server rows get a reply here, since the other two kinds fail before the server has a
  // part in the purchase.
  if (c.kind == FailureCase::Server) {
    if (c.status == 0)
      wire->FailNoReply(LastAcknowledgement());
    else
      wire->Reply(LastAcknowledgement(), c.status, R"({"error":"refused"})");
  }
  Settle(60);  // past the overlay's grace time

  EXPECT_EQ(game::PlayerDataController::CoinCount(), 1000);
  EXPECT_EQ(LoadingCount(), 0);
  EXPECT_EQ(AlertText(), kFailedText);
  EXPECT_EQ(actions, c.actions);
  EXPECT_TRUE(store->ConfirmedOrders().empty()) << "nothing consumed without the server";
  // This separates the two groups: after a cancelled or declined purchase the store holds nothing,
  // while after a server failure it still holds the one unconsumed order.
  EXPECT_EQ(store->PendingPurchases().size(), c.keptForNextStart ? 1u : 0u);
  EXPECT_TRUE(PurchasedEvents().empty());
  EXPECT_FALSE(manager->IsPurchasing());
}

// The last argument names each generated test after its row, so a failure reads as "Declined" and
// not as an index. GoogleTest requires these names to be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, PurchaseFailureTest,
    ::testing::Values(
        FailureCase{"CancelledOnTheSheet", FailureCase::Sheet, {}, 0, {"failed"}},
        FailureCase{
            "Declined", FailureCase::Store, PurchaseFailureReason::PaymentDeclined, 0, {"failed"}},
        FailureCase{"StoreUnreachable",
                    FailureCase::Store,
                    PurchaseFailureReason::PurchasingUnavailable,
                    0,
                    {"failed"}},
        FailureCase{"ServerUnreachable", FailureCase::Server, {}, 0, {"purchased"}, true},
        FailureCase{"ServerError", FailureCase::Server, {}, 500, {"purchased"}, true},
        FailureCase{"ReceiptRefused", FailureCase::Server, {}, 400, {"purchased"}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Recovery within one run: the server fails with 500, the order stays pending, and a second
// attempt to buy is what brings the first order back to the server.
TEST_F(PurchaseFlowTest, APurchaseTheServerMissedIsCreditedWhenTheStoreReportsItAgain) {
  StartStore();
  BindCoinPack(false);
  store->AnswerSheetsWith(true);
  ASSERT_TRUE(TapBuy());
  Settle();
  AnswerAcknowledgement(500, "{}");
  // The first failure alert has to go before the next tap. Left up, it could cover the button, and
  // its text alone would satisfy the kFailedText check further down.
  game::AlertPopup::ClearPending();
  PressAlert();
  ASSERT_EQ(store->PendingPurchases().size(), 1u);

  // Bought again: the store refuses while the first is unconsumed; the first goes to the
  // server now, and once credited the product can be bought again.
  ASSERT_TRUE(TapBuy());
  Settle(60);
  EXPECT_EQ(AlertText(), kFailedText);
  const auto sent = Acknowledgements();
  ASSERT_EQ(sent.size(), 2u);
  // The second acknowledgement carries the first order's token again, which shows that the old
  // purchase was retried and no new one was made.
  EXPECT_EQ(sent[1]["token"], "fake-token-FAKE.1");
  AnswerAcknowledgement(200, Credited("FAKE.1", 6000));
  EXPECT_EQ(game::PlayerDataController::CoinCount(), 6000);
  EXPECT_EQ(store->ConfirmedOrders(), std::vector<std::string>{"FAKE.1"});
  // Two acknowledgements were sent for this order, but only the credited one may count as a
  // purchase in the analytics.
  EXPECT_EQ(PurchasedEvents().size(), 1u);
}

// Crediting must not depend on the page that started the purchase. The page is destroyed after the
// store's completion and before the server's answer, the span in which its callbacks are still
// outstanding.
TEST_F(PurchaseFlowTest, AClosedPageSkipsItsAlertAndActionsWhileThePurchaseIsStillCredited) {
  StartStore();
  BindCoinPack();
  store->AnswerSheetsWith(true);
  ASSERT_TRUE(TapBuy());
  Settle();
  ASSERT_EQ(Acknowledgements().size(), 1u);
  engine::Destroy(&product->GetGameObject());
  Settle();
  AnswerAcknowledgement(200, Credited("FAKE.1", 6000));
  EXPECT_EQ(game::PlayerDataController::CoinCount(), 6000);
  EXPECT_EQ(store->ConfirmedOrders(), std::vector<std::string>{"FAKE.1"});
  // "purchased" ran while the page still existed. "requested" belongs to the closed page and has
  // to be dropped.
  EXPECT_EQ(actions, std::vector<std::string>{"purchased"});
  EXPECT_EQ(Alert(), nullptr);
  EXPECT_EQ(LoadingCount(), 0);
}

// The order is placed in the store before it starts, as one left over from an earlier run. It has
// to wait for the ID token and then go out without any tap.
TEST_F(PurchaseFlowTest, AnEarlierRunsPurchaseIsAcknowledgedOnceThePlayerCanBeCredited) {
  store->KeepPurchase(FakeAppStore::MakePurchase(kCoinPack, "OLD.1"));
  token.clear();  // the ID token has not arrived yet
  StartStore();
  EXPECT_TRUE(Acknowledgements().empty());
  token = "id-token";
  Settle();
  ASSERT_EQ(Acknowledgements().size(), 1u);
  EXPECT_EQ(Acknowledgements()[0]["token"], "fake-token-OLD.1");
  AnswerAcknowledgement(200, Credited("OLD.1", 6000));
  EXPECT_EQ(game::PlayerDataController::CoinCount(), 6000);
  EXPECT_EQ(store->ConfirmedOrders(), std::vector<std::string>{"OLD.1"});
  EXPECT_EQ(Alert(), nullptr) << "no page asked for it";
  EXPECT_EQ(LoadingCount(), 0);
  // Settling further shows that the credited order is not picked up and sent again.
  Settle(20);
  EXPECT_EQ(Acknowledgements().size(), 1u);
}

// A 409 means that the server has credited this order before. The order is consumed so that the
// store stops reporting it, but the balance stays at 1000 and no purchase event is recorded.
TEST_F(PurchaseFlowTest, APurchaseTheServerCreditedAlreadyIsOnlyConsumed) {
  store->KeepPurchase(FakeAppStore::MakePurchase(kCoinPack, "OLD.1"));
  StartStore();
  ASSERT_EQ(Acknowledgements().size(), 1u);
  AnswerAcknowledgement(409, R"({"error":"this purchase was credited already"})");
  EXPECT_EQ(game::PlayerDataController::CoinCount(), 1000);
  EXPECT_EQ(store->ConfirmedOrders(), std::vector<std::string>{"OLD.1"});
  EXPECT_TRUE(PurchasedEvents().empty());
}

TEST_F(PurchaseFlowTest, AReceiptWithoutItsTokenIsKeptAndNothingIsSent) {
  // The receipt is JSON nested in strings: Payload holds an object whose "json" field is an empty
  // object, so there is no token to find. Without one the server cannot be asked, and the order
  // stays pending instead of being consumed uncredited.
  store->KeepPurchase({kCoinPack, "OLD.2", R"({"Payload":"{\"json\":\"{}\"}"})"});
  StartStore();
  Settle(10);
  EXPECT_TRUE(Acknowledgements().empty());
  EXPECT_EQ(store->PendingPurchases().size(), 1u);
  EXPECT_TRUE(store->ConfirmedOrders().empty());
}

TEST_F(PurchaseFlowTest, ATapBeforeTheStoreIsReadyDisarmsTheButtonUntilItIsBoundAgain) {
  // Only the next Initialize call fails, so the manager made later in this test can come up
  // normally.
  store->Script().FailNext(FakeAppStore::Call::Initialize, {services::errors::kNetwork, "offline"});
  StartStore();
  BindCoinPack();
  ASSERT_TRUE(TapBuy());
  Settle(40);
  EXPECT_EQ(AlertText(), kFailedText);
  EXPECT_FALSE(product->IsArmed());
  PressAlert();
  // The tap itself must succeed here: the button is reachable, and it is the disarmed product that
  // ignores it.
  ASSERT_TRUE(TapBuy());
  Settle(40);
  EXPECT_EQ(Alert(), nullptr) << "a disarmed button does nothing";
  EXPECT_EQ(store->PurchaseRequests(), 0);
  const auto& log = crashLog->Events();
  ASSERT_FALSE(log.empty());
  EXPECT_NE(std::find_if(log.begin(), log.end(),
                         [](const auto& e) {
                           // The name is compared first, so parameters[0] is read only for "log"
                           // events.
                           return e.name == "log" &&
                                  e.parameters[0].value ==
                                      services::AnalyticsValue("iap_reinitialize");
                         }),
            log.end());

  // The store comes up (the scene is entered again): the next set-up arms the button.
  engine::Destroy(&manager->GetGameObject());
  Settle();
  engine::GameObject& again = root->CreateChild("IAPManager2");
  // The object stays inactive while its component is added, so that the modules and the sheet are
  // in place before SetActive(true) starts the manager.
  again.SetActive(false);
  manager = &again.AddComponent<game::IAPManager>();
  manager->UseModulesForTests(network.get(), nullptr);
  manager->_purchaseSheet = sheet;
  again.SetActive(true);
  Settle();
  ASSERT_TRUE(manager->CheckIAPInitialize());
  // A working store alone is not enough: it is binding the product again that arms the button.
  BindCoinPack();
  EXPECT_TRUE(product->IsArmed());
  ASSERT_TRUE(TapBuy());
  Settle();
  EXPECT_TRUE(sheet->IsShown());
}

// Runs three set-ups on one product: mismatched lists, matching lists and no lists. The first must
// be refused as a whole, so the product id and price are still those of the coin pack.
TEST_F(PurchaseFlowTest, SetUpWithTwoIconsAndOneCountChangesNothingNotEvenThePrice) {
  StartStore();
  BindCoinPack();
  product->SetupIAPProducts(kSpinPack, std::vector<std::string>{"a", "b"},
                            std::vector<std::string>{"1"}, nullptr, nullptr, nullptr, "", false);
  EXPECT_EQ(product->ProductId(), kCoinPack);
  EXPECT_EQ(product->m_productCost->GetText(), "$0.99");
  // Two contents make a second badge from the first.
  product->SetupIAPProducts(kSpinPack, std::vector<std::string>{"item_coin", "item_spin"},
                            std::vector<std::string>{"x 1", "x 2"}, nullptr, nullptr, nullptr, "",
                            false);
  ASSERT_EQ(product->SellItems().size(), 2u);
  EXPECT_EQ(product->ProductId(), kSpinPack);
  // None: the badges hide; reset: a tap buys nothing.
  product->SetupIAPProducts(kSpinPack, std::nullopt, std::nullopt, nullptr, nullptr, nullptr, "",
                            false);
  // The badges are hidden and kept in the list, so SellItems still returns them after a set-up
  // without contents.
  for (const auto& badge : product->SellItems())
    EXPECT_FALSE(badge->GetGameObject().ActiveSelf());
  product->ResetProduct();
  product->m_IAPBtn->onClick.Invoke();
  Settle();
  EXPECT_EQ(store->PurchaseRequests(), 0);
}

// The tag has a fixed length of 64 and must not contain the uid. Changing the uid and setting the
// tag again must give a different one, so a tag kept from the first call would fail.
TEST_F(PurchaseFlowTest, TheAccountTagIsAOneWayHashOfTheUid) {
  StartStore();
  manager->SetObfuscatedAccountId();
  const std::string tag = store->ObfuscatedAccountId();
  EXPECT_EQ(tag.size(), 64u);
  EXPECT_EQ(tag.find("uid-1"), std::string::npos);
  game::PlayerDataController::SetFirebaseUID(std::string("uid-2"));
  manager->SetObfuscatedAccountId();
  EXPECT_NE(store->ObfuscatedAccountId(), tag);
}

TEST_F(PurchaseFlowTest, AnalyticsCountWholeDaysAndTheCheapestHouseStillOffered) {
  StartStore();
  BindCoinPack(false);
  store->AnswerSheetsWith(true);
  // The cheapest entry, 4500, is neither first nor last, so reporting either end of the map would
  // give 9000 or 12000 and fail.
  game::PlayerDataController::SetHousePriceList(
      std::make_shared<game::PlayerDataController::PriceMap>(
          game::PlayerDataController::PriceMap{{0, 9000}, {2, 4500}, {4, 12000}}));
  // Three days in milliseconds plus one second: 259,201,000 ms ago. That is just over three days,
  // so counting whole days has to give 3; rounding up would give 4.
  game::PlayerDataController::SetAccountCreateTime(gameTime.Now() - 3 * 86400000 - 1000);
  game::PlayerDataController::SetNowLevel(4);
  ASSERT_TRUE(TapBuy());
  Settle();
  AnswerAcknowledgement(200, Credited("FAKE.1", 6000));
  const auto events = PurchasedEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(Parameters(events[0]),
            (std::vector<std::string>{"CityLevel=4", "MinimumHousePrice=4500", "RemainEnergy=20",
                                      "RemainCoin=1000", "CreatedDays=3"}));
}

}  // namespace
}  // namespace mainscreen
