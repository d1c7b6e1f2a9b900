/*
 * Follows a starter purchase from the tap to the server's acknowledgement and checks when the
 * offer disappears. The store double completes the sheet by itself, the manager then posts an
 * acknowledgement on the fake wire, and the test answers it with a success or a 500. Replies and
 * pages need frames and pumping to move on, so Settle runs before a result is checked.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/net/FakeTransport.h"
#include "platform/ui/Button.h"
#include "src/framework/GameTime.h"
#include "src/framework/ui/AlertPopup.h"
#include "src/framework/ui/UIModule.h"
#include "src/network/NetworkModule.h"
#include "src/slot/shop/PackageGroup.h"
#include "src/slot/shop/ShopPackagePopup.h"
#include "tests/slot/ShopFixture.h"

namespace shop {
namespace {

// The shop with the store manager acknowledging on a fake wire that the test answers.
class ShopStarterPurchaseTest : public ShopFixture {
 protected:
  ShopStarterPurchaseTest() {
    game::NetworkModule::Options options;
    options.transport = wire;
    options.time = &gameTime;
    for (int i = 0; i < 4; ++i)
      options.servers.push_back({"", "https://game.test", ""});
    network = std::make_unique<game::NetworkModule>(std::move(options));
    network->SetTokenProvider([] { return std::string("id-token"); });
  }
  // Pending alerts are held statically, outside the fixture, and would otherwise carry over into
  // the next test.
  ~ShopStarterPurchaseTest() override { game::AlertPopup::ClearPending(); }

  void Start() {
    tables.Load(runtime, ShopTables::Products(3600, 1),
                "1,1,9,13,500000,100,3\n2,1,9,7,1000,0,0\n");
    // Set before StartShop, because the manager takes the module while the scene is being built;
    // left null, the acknowledgement would not go out on this wire.
    acknowledgeThrough = network.get();
    StartShop();
    store->AnswerSheetsWith(true);
    ShowShop();
  }
  // Pumping after each frame lets a reply arrive between frames, and the remaining frames give the
  // pages time to act on it.
  void Settle(int frames = 40) {
    for (int i = 0; i < frames; ++i) {
      runtime.StepFrames(1);
      wire->Pump();
    }
  }
  size_t LastAcknowledgement() const {
    // Searched from the newest request back, as other calls may share the wire. The decrement sits
    // in the condition because the index is unsigned: with three requests it visits 2, 1, 0, and
    // with none the body is skipped.
    for (size_t i = wire->Count(); i-- > 0;) {
      if (wire->Request(i).url.ends_with("/api/v1/iap/acknowledge"))
        return i;
    }
    ADD_FAILURE() << "no acknowledgement was sent";
    return 0;
  }
  static std::string Credited(const std::string& productId) {
    // The amounts match the starter row loaded in Start. Empty lists are spelled as array() since
    // bare braces would become null.
    const nlohmann::json reply = {
        {"purchase",
         {{"_id", "FAKE.1"},
          {"uid", "player-uid-1"},
          {"packageName", "vellum.cask.app"},
          {"productId", productId},
          {"items",
           {{"getEnergyCount", 100},
            {"getCoinCount", 500000},
            {"items", nlohmann::json::array()},
            {"changeItems", nlohmann::json::array()}}}}},
        {"player", {{"_id", "player-uid-1"}, {"coinCount", 500000}, {"energyCount", 100}}}};
    return reply.dump();
  }
  bool StarterShown() const {
    return shopPage->m_beginnerTitle->ActiveSelf() && shopPage->m_beginnerGroup->ActiveSelf();
  }
  void PressAlert() {
    auto* alert =
        dynamic_cast<game::AlertPopup*>(game::GameCore::UI()->GetUI(game::UIPageType::AlertPopup));
    ASSERT_NE(alert, nullptr);
    alert->OnButtonPressed();
    Settle(60);
  }

  // The network module uses this wire and the time below. Members are destroyed in reverse order,
  // so both outlive it.
  std::shared_ptr<net::FakeTransport> wire = std::make_shared<net::FakeTransport>();
  game::GameTime gameTime;
  std::unique_ptr<game::NetworkModule> network;
};

// With a limit of one, the bought offer leaves the shop once the server has it and the
// player has read the success; a failed acknowledgement leaves it on offer.
TEST_F(ShopStarterPurchaseTest, ABoughtStarterOfferLeavesTheShopOnceTheServerHasIt) {
  Start();
  ASSERT_TRUE(StarterShown());
  ASSERT_TRUE(input.Tap(shopPage->m_beginnerProduct->GetGameObject()));
  Settle();
  EXPECT_EQ(game::PlayerDataController::StartKitPurchaseCount(), 0) << "not before the server";
  EXPECT_TRUE(StarterShown());

  wire->Reply(LastAcknowledgement(), 200, Credited("starter"));
  Settle();
  EXPECT_EQ(game::PlayerDataController::StartKitPurchaseCount(), 1);
  PressAlert();
  EXPECT_FALSE(StarterShown());
  EXPECT_EQ(shopPage->m_beginnerProduct->ProductId(), "");
  EXPECT_EQ(shopPage->PackageEndTime(), 0);

  engine::GameObject& object =
      engine::Instantiate(game::PageTemplates::Get("UI/Parts/PackageGroup"), *root);
  auto* group = object.GetComponent<game::PackageGroup>();
  group->RefreshData();
  EXPECT_FALSE(group->m_package->GetGameObject().ActiveSelf()) << "nor is it on the map";
}

// Bought in the offer dialog: the dialog steps aside at the store's completion, and the map is
// shown anew only once the success alert, the last dialog, has closed, by then counted.
TEST_F(ShopStarterPurchaseTest, TheOfferDialogHasTheMapShownAnewAfterTheLastDialog) {
  Start();
  game::GameCore::UI()->OpenUI(
      game::UIPageType::ShopPackagePopup,
      game::DataTableModule::Active()->GetDataTable<game::IAP_product>()->GetDataRow(13), true,
      game::UIPauseMode::Hide);
  Settle();
  auto* dialog = dynamic_cast<game::ShopPackagePopup*>(
      game::GameCore::UI()->GetUI(game::UIPageType::ShopPackagePopup));
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(input.Tap(dialog->m_product->GetGameObject()));
  Settle();
  // Cleared before the reply, so the one `Resume 2` expected at the end can only come after the
  // server's answer.
  calls.clear();
  wire->Reply(LastAcknowledgement(), 200, Credited("starter"));
  Settle();
  EXPECT_EQ(game::PlayerDataController::StartKitPurchaseCount(), 1);
  EXPECT_TRUE(calls.empty()) << "the success alert is still open";
  PressAlert();
  EXPECT_EQ(calls, std::vector<std::string>{"Resume 2"});
}

// A 500 still brings up an alert, which PressAlert requires, but the count stays at 0. That is
// below the limit of one, so the offer remains shown with its product bound.
TEST_F(ShopStarterPurchaseTest, AFailedAcknowledgementLeavesTheOfferOnSale) {
  Start();
  ASSERT_TRUE(input.Tap(shopPage->m_beginnerProduct->GetGameObject()));
  Settle();
  wire->Reply(LastAcknowledgement(), 500, "");
  Settle();
  EXPECT_EQ(game::PlayerDataController::StartKitPurchaseCount(), 0);
  PressAlert();
  EXPECT_TRUE(StarterShown());
  EXPECT_EQ(shopPage->m_beginnerProduct->ProductId(), "starter");
}

}  // namespace
}  // namespace shop
