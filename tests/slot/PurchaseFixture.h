/*
 * Sets up a purchase from the buy button to the server's acknowledgement, with both the app store
 * and the server under the test's control. StartStore builds the parts, BindCoinPack attaches the
 * recorded actions, and taps on the button and the sheet start the flow. Nothing arrives from the
 * wire by itself: Settle steps frames and pumps it, and AnswerAcknowledgement replies to the
 * latest request. The alert's text, the action log and the stored balances then show the outcome.
 */
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/net/FakeTransport.h"
#include "platform/services/AnalyticsRecorder.h"
#include "platform/services/FakeAppStore.h"
#include "platform/services/HostedServices.h"
#include "platform/ui/Button.h"
#include "src/framework/GameTime.h"
#include "src/framework/ui/AlertPopup.h"
#include "src/network/NetworkModule.h"
#include "src/slot/shop/IAPManager.h"
#include "src/slot/shop/IAPProduct.h"
#include "src/slot/shop/PurchaseSheetPanel.h"
#include "tests/slot/MainScreenFixture.h"

namespace mainscreen {

// The play scene of MainScreenFixture with the store's parts: a coin pack's buy button from
// its template, the purchase sheet above everything, the store manager on the fake app store,
// and a network module on a fake wire that the test answers.
class PurchaseFixture : public MainScreenFixture {
 protected:
  static constexpr const char* kCoinPack = "vellum.cask.app.coin.1";
  static constexpr const char* kSpinPack = "vellum.cask.app.spin.1";
  // Tests run without the language file: labels show their keys.
  static constexpr const char* kFailedText = "^text_iap_purchase_failed";

  PurchaseFixture() {
    services::HostedServices fakes =
        services::HostedServices::WithFakes(runtime.GetEngine().MainThread());
    // The concrete fakes are picked out before the bundle is moved into place below, so the test
    // can steer the store and read the crash log that the game uses.
    store = std::dynamic_pointer_cast<services::FakeAppStore>(fakes.store);
    crashLog = std::dynamic_pointer_cast<services::AnalyticsRecorder>(fakes.crashAgent);
    store->SetProducts({{kCoinPack, "consumable", "$0.99", 990000, "USD"},
                        {kSpinPack, "consumable", "$0.99", 990000, "USD"}});
    services::HostedServices::SetCurrent(std::move(fakes));

    game::NetworkModule::Options options;
    options.transport = wire;
    options.time = &gameTime;
    // The entries share one address, so requests go to the same fake server whichever of them is
    // chosen.
    for (int i = 0; i < 4; ++i)
      options.servers.push_back({"", "https://game.test", ""});
    network = std::make_unique<game::NetworkModule>(std::move(options));
    // Reads the member on each call, so a test can change the token after the module has been
    // built.
    network->SetTokenProvider([this] { return token; });
    game::PlayerDataController::SetFirebaseUID(std::string("uid-1"));
    game::PlayerDataController::SetCoinCount(1000);
    game::PlayerDataController::SetEnergyCount(20);
  }

  ~PurchaseFixture() override {
    // Pending alerts and the current services are static, so they would otherwise carry over into
    // the next test.
    game::AlertPopup::ClearPending();
    services::HostedServices::Reset();
  }

  // The play scene with its store manager; `initialise` lets the store's catalogue arrive.
  void StartStore(bool initialise = true) {
    // This only stores the work. The product, sheet and manager pointers stay null until the main
    // screen's start has run it.
    beforeStart = [this] {
      engine::GameObject& button =
          engine::Instantiate(game::PageTemplates::Get("UI/Parts/IAPProduct"), *root);
      product = button.GetComponent<game::IAPProduct>();
      engine::GameObject& sheetCanvas = root->GetScene()->CreateGameObject("SheetCanvas");
      ui::RectOf(sheetCanvas);
      sheetCanvas.AddComponent<ui::Canvas>().SetSortingOrder(20);
      engine::GameObject& sheetObject =
          engine::Instantiate(game::PageTemplates::Get("UI/Parts/PurchaseSheet"), sheetCanvas);
      sheet = sheetObject.GetComponent<game::PurchaseSheetPanel>();
      engine::GameObject& managerObject = root->CreateChild("IAPManager");
      // Kept inactive until its modules and sheet are set, so that its start-up code finds them
      // when it is switched on.
      managerObject.SetActive(false);
      manager = &managerObject.AddComponent<game::IAPManager>();
      manager->UseModulesForTests(network.get(), nullptr);
      manager->_purchaseSheet = sheet;
      managerObject.SetActive(true);
    };
    StartMainScreen();
    if (initialise)
      Settle();
  }

  // Binds the coin pack as the shop does, counting the three actions.
  void BindCoinPack(bool hasShowPopup = true) {
    // The callbacks log words in the order they fire, so a test can check the sequence, such as
    // "requested" before "purchased".
    product->SetupIAPProduct(
        kCoinPack, "item_coin", "5K", [this] { actions.push_back("purchased"); },
        [this] { actions.push_back("failed"); }, [this] { actions.push_back("requested"); },
        "5K coins", hasShowPopup);
  }

  // Each round lets the game send, then delivers what the wire holds. The extra frame at the end
  // lets the game act on the last delivery, so the default of 5 makes 6 frames and 5 pumps.
  void Settle(int frames = 5) {
    for (int i = 0; i < frames; ++i) {
      runtime.StepFrames(1);
      wire->Pump();
    }
    runtime.StepFrames(1);
  }

  bool TapBuy() { return input.Tap(product->m_IAPBtn->GetGameObject()); }
  // Takes the name of an object directly under the sheet and returns false if the tap fails.
  bool TapSheet(const char* button) {
    return input.Tap(std::string("SheetCanvas/PurchaseSheet/Sheet/") + button);
  }

  // The acknowledgements sent so far.
  std::vector<nlohmann::json> Acknowledgements() const {
    std::vector<nlohmann::json> sent;
    for (const auto& request : wire->Requests()) {
      // Matched by the end of the address, so other requests on the same wire are left out and the
      // host does not matter.
      if (request.request.url.ends_with("/api/v1/iap/acknowledge"))
        sent.push_back(nlohmann::json::parse(request.request.body));
    }
    return sent;
  }
  size_t LastAcknowledgement() const {
    // The test compares before it decrements, so with 3 requests it visits 2, 1, 0 and stops
    // without the unsigned index wrapping round.
    for (size_t i = wire->Count(); i-- > 0;) {
      if (wire->Request(i).url.ends_with("/api/v1/iap/acknowledge"))
        return i;
    }
    // Marks the test as failed but does not stop it; the caller carries on with index 0.
    ADD_FAILURE() << "no acknowledgement was sent";
    return 0;
  }
  // The server's answer to a credited coin pack: the new balance, as the devserver sends it.
  static std::string Credited(const std::string& orderId, int64_t coins, int32_t energy = 20) {
    // The coins argument is the balance after the purchase, not the amount bought. From the
    // fixture's 1000 coins and a pack of 5000, a matching answer passes 6000.
    const nlohmann::json reply = {
        {"purchase",
         {{"_id", orderId},
          {"uid", "uid-1"},
          {"packageName", "vellum.cask.app"},
          {"productId", kCoinPack},
          {"items",
           {{"getEnergyCount", 0},
            {"getCoinCount", 5000},
            {"items", nlohmann::json::array()},
            {"changeItems", {{{"id", 1}, {"amount", coins}}}}}}}},
        {"player", {{"_id", "uid-1"}, {"coinCount", coins}, {"energyCount", energy}}}};
    return reply.dump();
  }
  void AnswerAcknowledgement(long status, std::string body) {
    wire->Reply(LastAcknowledgement(), status, std::move(body));
    Settle(40);  // the success alert's template loads
  }

  game::AlertPopup* Alert() const {
    auto* ui = game::GameCore::UI();
    if (ui == nullptr)
      return nullptr;
    // The page is fetched only when it is listed as open, so a closed alert gives null instead of
    // a leftover page.
    const auto open = ui->OpenUITypes();
    if (std::find(open.begin(), open.end(), game::UIPageType::AlertPopup) == open.end())
      return nullptr;
    return dynamic_cast<game::AlertPopup*>(ui->GetUI(game::UIPageType::AlertPopup));
  }
  std::string AlertText() const {
    game::AlertPopup* alert = Alert();
    // Empty text can mean no alert or an alert without text; use Alert() to tell them apart.
    return alert ? alert->_explanationText->GetText() : std::string();
  }
  void PressAlert() {
    // Without an open alert there is no press, but the frames still run.
    if (game::AlertPopup* alert = Alert())
      alert->OnButtonPressed();
    Settle(60);  // the box closes and the overlay's grace time runs out
  }
  int LoadingCount() const { return controller->TaskCount(); }

  std::shared_ptr<net::FakeTransport> wire = std::make_shared<net::FakeTransport>();
  // The network module holds the address of this clock. Members are destroyed in reverse order, so
  // the clock must stay declared above the module to outlive it.
  game::GameTime gameTime;
  std::unique_ptr<game::NetworkModule> network;
  std::string token = "id-token";
  std::shared_ptr<services::FakeAppStore> store;
  std::shared_ptr<services::AnalyticsRecorder> crashLog;
  game::IAPProduct* product = nullptr;
  game::PurchaseSheetPanel* sheet = nullptr;
  game::IAPManager* manager = nullptr;
  std::vector<std::string> actions;
};

}  // namespace mainscreen
