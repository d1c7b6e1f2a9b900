/*
 * Drives two purchase dialogs and the map's offer button through real pages, with a fake store
 * behind them. The fixture loads small CSV tables and starts the main screen; a test then opens a
 * page through the UI module, handing over its data in a std::any. Dialog callbacks land in
 * `answers`, while the store double counts requests and holds a sheet until the test answers it.
 * Pages open, close and react over later frames, so the runtime is stepped before results are
 * read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/TextLabel.h"
#include "src/framework/Extension.h"
#include "src/framework/ui/UIModule.h"
#include "src/slot/RewardItem.h"
#include "src/slot/shop/IAPOptionPopupData.h"
#include "src/slot/shop/IAPOptionsPopup.h"
#include "src/slot/shop/PackageGroup.h"
#include "src/slot/shop/ShopPackagePopup.h"
#include "tests/slot/ShopFixture.h"

namespace shop {
namespace {

using game::UIPageType;

// Spin packs 1..3 and coin packs 7..9 for levels 1-2; other packs from level 3 on.
constexpr const char* kShopRows =
    "1,1,3,1,0,50,0\n2,1,3,2,0,120,0\n3,1,3,3,0,260,0\n"
    "4,1,3,7,200000,0,0\n5,1,3,8,500000,0,0\n6,1,3,9,1100000,0,0\n"
    "7,3,9,4,0,550,0\n8,3,9,10,2400000,0,0\n"
    "9,1,9,13,500000,100,3\n";

class ShopDialogsTest : public ShopFixture {
 protected:
  // The tables are loaded before the shop starts, since its pages read them. A duration of 3600
  // gives the starter offer one hour from account creation, and its purchase limit stays at the
  // default of one.
  void SetUp() override {
    tables.Load(runtime, ShopTables::Products(3600), kShopRows);
    StartShop();
  }

  game::UIModule& Module() { return *game::GameCore::UI(); }
  bool IsOpen(UIPageType type) {
    const auto open = Module().OpenUITypes();
    return std::find(open.begin(), open.end(), type) != open.end();
  }
  // Gives null when no page is held for the type or the page is of another class, so the result
  // can be asserted on.
  template <class Page>
  Page* Open(UIPageType type, std::any data) {
    Module().OpenUI(type, std::move(data), true, game::UIPauseMode::Hide);
    runtime.Step(400);  // the page's first load and its opening animation
    return dynamic_cast<Page*>(Module().GetUI(type));
  }
  void OpenBuyToContinue(int32_t productIndex, bool backgroundCloses = false) {
    auto data = std::make_shared<game::IAPOptionPopupData>();
    data->TitleKey = "^shop_need_coins_title";
    data->ExplanationKey = "^shop_need_coins_explanation";
    data->NoDescriptionKey = "^text_close";
    data->ComfirmAction = [this] { answers.push_back("buy"); };
    data->CancelAction = [this] { answers.push_back("no"); };
    data->ProductIndex = productIndex;
    data->EnableBackgroundClick = backgroundCloses;
    // The pointer is passed as its base type because std::any matches only the exact type put in:
    // a shared_ptr to the derived class would not be found by a reader asking for
    // shared_ptr<OptionPopupData>.
    options = Open<game::IAPOptionsPopup>(UIPageType::IAPOptionsPopup,
                                          std::shared_ptr<game::OptionPopupData>(data));
    ASSERT_NE(options, nullptr);
  }
  game::IAPProduct& Product() { return *options->m_product; }
  void TapBuy() { input.Tap(Product().m_IAPBtn->GetGameObject()); }

  std::vector<std::string> answers;
  game::IAPOptionsPopup* options = nullptr;
};

TEST_F(ShopDialogsTest, BuyToContinueOffersThePackAtItsIndexAmongTheCitysPacks) {
  struct Case {
    int32_t level;
    int32_t index;
    const char* product;  // "" binds nothing
    const char* amount;
  };
  // Coin packs begin at index 6 however many spin packs a level sells. Level 1 has three spin
  // packs, so 3 binds nothing instead of sliding on to a coin pack; level 3 has one, yet coin.4
  // still sits at 6. A row's exit level is exclusive: rows 1 to 6 exit at 3 and are gone there.
  // Index 12 binds nothing although the starter offer is on sale.
  const Case cases[] = {
      {1, 0, "spin.1", "50"},   {1, 2, "spin.3", "260"},  {1, 3, "", ""},
      {1, 6, "coin.1", "200K"}, {1, 7, "coin.2", "500K"}, {1, 8, "coin.3", "1.1M"},
      {1, 9, "", ""},           {1, 12, "", ""},          {1, -1, "", ""},
      {3, 0, "spin.4", "550"},  {3, 6, "coin.4", "2.4M"}, {3, 7, "", ""},
  };
  for (const Case& c : cases) {
    game::PlayerDataController::SetNowLevel(c.level);
    OpenBuyToContinue(c.index);
    EXPECT_EQ(Product().ProductId(), c.product) << c.level << "/" << c.index;
    EXPECT_EQ(Product().m_IAPBtn->interactable, *c.product != '\0') << c.level << "/" << c.index;
    if (*c.product != '\0') {
      EXPECT_EQ(Product().SellItems()[0]->_itemAmount->GetText(), c.amount);
      // The key comes from swapping the five characters of `spin.` or `coin.` for an image prefix:
      // spin.3 gives shop_spin_03 and coin.1 gives shop_coin_01.
      EXPECT_EQ(Product().SellItems()[0]->RequestedImageKey(),
                std::string(c.product).replace(
                    0, 5, c.product[0] == 's' ? "shop_spin_0" : "shop_coin_0"));
    }
    options->CloseUI();
    runtime.Step(400);
  }
}

TEST_F(ShopDialogsTest, BuyToContinueShowsTheCallersTextsAndClosesOnNo) {
  OpenBuyToContinue(7);
  EXPECT_EQ(options->_titleText->GetText(), "^shop_need_coins_title");
  EXPECT_EQ(options->_explanationText->GetText(), "^shop_need_coins_explanation");
  EXPECT_EQ(options->_noBtnDescription->GetText(), "^text_close");
  input.Tap(options->_noButton->GetGameObject());
  runtime.Step(400);
  EXPECT_EQ(answers, (std::vector<std::string>{"no"}));
  EXPECT_FALSE(IsOpen(UIPageType::IAPOptionsPopup));
  EXPECT_EQ(Product().ProductId(), "") << "unbound once closed";
}

// The buy event and the purchase start on one tap; the dialog closes once the store has
// answered, a completion and a failure alike.
TEST_F(ShopDialogsTest, BuyToContinueBuysOnceAndClosesOnTheStoresAnswer) {
  for (const bool completes : {true, false}) {
    answers.clear();
    OpenBuyToContinue(7);
    const int before = store->PurchaseRequests();
    TapBuy();
    TapBuy();
    // Invoking the click directly goes around the input system, so the single request shows that a
    // repeat is refused even without a tap being filtered out first.
    Product().m_IAPBtn->onClick.Invoke();
    EXPECT_EQ(answers, (std::vector<std::string>{"buy"})) << completes;
    EXPECT_EQ(store->PurchaseRequests(), before + 1) << completes;
    ASSERT_TRUE(store->AwaitingSheet());
    EXPECT_EQ(store->AwaitingSheet()->product.productId, "coin.2");
    EXPECT_TRUE(IsOpen(UIPageType::IAPOptionsPopup)) << "open while the store asks";
    store->AnswerSheet(completes);
    runtime.Step(1000);
    EXPECT_FALSE(IsOpen(UIPageType::IAPOptionsPopup)) << completes;
    // A failure says so at once; a completion's alert waits for the server's acknowledgement.
    if (!completes) {
      EXPECT_TRUE(IsOpen(UIPageType::AlertPopup));
    }
    // The first pass may leave an alert open and a completed purchase pending. Both are cleared so
    // that the second pass can buy coin.2 from a fresh start.
    Module().CloseAllUIs();
    runtime.Step(1000);
    for (const auto& purchase : store->PendingPurchases())
      store->ConfirmPendingPurchase(purchase.orderId, {});
    runtime.StepFrames(2);
  }
}

TEST_F(ShopDialogsTest, BuyToContinueClosesFromItsBackgroundOnlyWhenTheCallerAllowsIt) {
  for (const bool allowed : {false, true}) {
    answers.clear();
    OpenBuyToContinue(7, allowed);
    input.TapAt({20.0f, 20.0f});  // beside the box
    runtime.Step(400);
    EXPECT_EQ(IsOpen(UIPageType::IAPOptionsPopup), !allowed) << allowed;
    EXPECT_TRUE(answers.empty()) << "the background is no answer";
    options->CloseUI();
    runtime.Step(400);
  }
}

// Two wrong payloads: an unrelated type, then the right base class passed by value. Inside a
// std::any neither equals the shared pointer that OpenBuyToContinue passes, so the dialog has
// nothing to show and closes itself.
TEST_F(ShopDialogsTest, BuyToContinueWithOtherDataClosesAtOnce) {
  Module().OpenUI(UIPageType::IAPOptionsPopup, std::string("coin.2"), true,
                  game::UIPauseMode::Hide);
  runtime.Step(400);
  EXPECT_FALSE(IsOpen(UIPageType::IAPOptionsPopup));
  game::OptionPopupData plain;
  Module().OpenUI(UIPageType::IAPOptionsPopup, plain, true, game::UIPauseMode::Hide);
  runtime.Step(400);
  EXPECT_FALSE(IsOpen(UIPageType::IAPOptionsPopup));
}

class StarterDialogTest : public ShopDialogsTest {
 protected:
  // Reads from the active table module, the one filled in SetUp. Rows are compared by pointer
  // further down, so both sides have to come from the same loaded table.
  std::shared_ptr<const game::IAP_product> Row(int32_t id) const {
    return game::DataTableModule::Active()->GetDataTable<game::IAP_product>()->GetDataRow(id);
  }
  game::ShopPackagePopup* OpenStarter(int32_t id) {
    return Open<game::ShopPackagePopup>(UIPageType::ShopPackagePopup, Row(id));
  }
};

TEST_F(StarterDialogTest, TheOfferDialogShowsTheOfferWithItsCountdown) {
  GiveItems();
  game::ShopPackagePopup* page = OpenStarter(13);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->m_product->ProductId(), "starter");
  EXPECT_EQ(page->m_product->m_productCost->GetText(), "$2.99");
  EXPECT_EQ(page->m_product->SellItems()[0]->_itemAmount->GetText(), "x 500,000");
  EXPECT_EQ(page->m_product->SellItems()[1]->_itemAmount->GetText(), "x 100");
  EXPECT_TRUE(page->m_timerArea->ActiveSelf());
  // Creation time is in milliseconds and the offer's end in seconds, hence the division. With the
  // clock set 61 seconds before that end, one frame brings the label to 00:01:01.
  const int64_t end = game::PlayerDataController::AccountCreateTime() / 1000 + 3600;
  EXPECT_EQ(page->PackageEndTime(), end);
  runtime.GetClock().SetUtcNowMs((end - 61) * 1000);
  runtime.StepFrames(1);
  EXPECT_EQ(page->m_countDownTimer->GetText(), "00:01:01");
  input.Tap(page->m_closeBtn->GetGameObject());
  runtime.Step(400);
  EXPECT_FALSE(IsOpen(UIPageType::ShopPackagePopup));
  EXPECT_EQ(page->m_product->ProductId(), "");

  // A product without a duration has no countdown; the dialog sells what it was given.
  page = OpenStarter(8);
  EXPECT_FALSE(page->m_timerArea->ActiveSelf());
  EXPECT_EQ(page->m_product->ProductId(), "coin.2");
}

TEST_F(StarterDialogTest, ABoughtOfferClosesTheDialogAtTheStoresCompletion) {
  game::ShopPackagePopup* page = OpenStarter(13);
  ASSERT_NE(page, nullptr);
  input.Tap(page->m_product->m_IAPBtn->GetGameObject());
  ASSERT_TRUE(store->AwaitingSheet());
  calls.clear();
  store->AnswerSheet(true);
  runtime.Step(1000);
  EXPECT_FALSE(IsOpen(UIPageType::ShopPackagePopup));
  EXPECT_TRUE(calls.empty()) << "the map waits for the server's acknowledgement";
}

TEST_F(StarterDialogTest, TheMapsOfferButtonFollowsTheOfferAndOpensItsDialog) {
  engine::GameObject& object =
      engine::Instantiate(game::PageTemplates::Get("UI/Parts/PackageGroup"), *root);
  auto* group = object.GetComponent<game::PackageGroup>();
  runtime.StepFrames(1);
  group->RefreshData();
  ASSERT_EQ(group->Packages().size(), 1u);
  EXPECT_EQ(group->Packages()[0].CurrentConfig, Row(13));
  EXPECT_TRUE(group->m_package->GetGameObject().ActiveSelf());
  EXPECT_EQ(group->m_countDownTimer->GetText(), "01:00:00");
  input.Tap(group->m_package->GetGameObject());
  runtime.Step(400);
  EXPECT_TRUE(IsOpen(UIPageType::ShopPackagePopup));
  Module().CloseAllUIs();
  runtime.Step(400);

  // One purchase reaches the limit of one. The group keeps its entry but empties the config, so
  // Packages()[0] can still be read while the button is hidden.
  game::PlayerDataController::SetStartKitPurchaseCount(1);
  group->RefreshData();
  EXPECT_EQ(group->Packages()[0].CurrentConfig, nullptr);
  EXPECT_FALSE(group->m_package->GetGameObject().ActiveSelf());
  // The hidden button cannot be tapped, so its click is invoked directly to check that an entry
  // without a config opens nothing.
  group->m_package->onClick.Invoke();
  runtime.Step(400);
  EXPECT_FALSE(IsOpen(UIPageType::ShopPackagePopup));
}

// The success texts put the amount into the translated text; the starter offer's has a line
// for the coins and one for the spins.
TEST(ShopPacksTextTest, SuccessTextsCarryTheAmountsInTheTranslatedText) {
  const std::map<std::string, std::string> texts = {
      {"^text_iap_purchase_coin_completed", "You got {0} coins!"},
      {"^text_iap_purchase_spin_completed", "You got {0} spins!"}};
  game::Extension::SetTextLookup([&](std::string_view key) {
    const auto found = texts.find(std::string(key));
    return found == texts.end() ? std::string(key) : found->second;
  });
  EXPECT_EQ(game::ShopPacks::SuccessText(game::ShopPacks::Kind::Coin, "1.5M"),
            "You got 1.5M coins!");
  EXPECT_EQ(game::ShopPacks::SuccessText(game::ShopPacks::Kind::Spin, "120"), "You got 120 spins!");
  // The lookup holds a reference to the local `texts`, so it has to be removed before the test
  // returns.
  game::Extension::SetTextLookup(nullptr);
}

}  // namespace
}  // namespace shop
