/*
 * Builds a test world around a single wheel event: the constructor swaps in fake services and
 * player data, StartMainScreen brings up the scene, and the hook stored in `beforeStart` places
 * the entrance, purchase sheet and purchase manager in it. Static builders produce the JSON the
 * server would send, and the Load and Serve helpers register it on a route, some of them also
 * issuing the request. A test usually goes through StartMainScreen, LoadEvent,
 * `entrance->SetActivity`, LoadWheels, ServeBoard, OpenBoard and OpenWheel in that order, since
 * each page is opened from the one before and reads answers that must already be set.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/assets/AssetCatalogue.h"
#include "platform/engine/Engine.h"
#include "platform/services/FakeAppStore.h"
#include "platform/services/HostedServices.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/TextLabel.h"
#include "src/framework/DataTableModule.h"
#include "src/framework/GameTime.h"
#include "src/framework/Image_key.h"
#include "src/framework/ui/AlertPopup.h"
#include "src/network/GameDataModule.h"
#include "src/network/NetworkModule.h"
#include "src/slot/shop/IAPManager.h"
#include "src/slot/shop/IAPProduct.h"
#include "src/slot/shop/PurchaseSheetPanel.h"
#include "src/social/events/RouletteEntranceButton.h"
#include "src/social/events/RouletteInfoUI.h"
#include "src/social/events/RouletteLeaderboardUI.h"
#include "src/social/events/RoulettePopupUI.h"
#include "src/social/events/RouletteUI.h"
#include "tests/social/FakeGameServer.h"
#include "tests/social/ServedMainScreenFixture.h"

namespace roulette {

using Json = nlohmann::json;

using social_server::FakeServer;

// The play scene with one prize-wheel event (id 7) from the fake server: its entrance from
// the side bar's template, the store on the fake app store with the three paid wheels, and
// the server's answers set per route by each test. Labels show their keys (no language file).
class RouletteFixture : public social_server::ServedMainScreenFixture {
 protected:
  // The id is also written out inside the route strings below and in the routes of ServeBoard, so
  // changing it here means changing those texts too.
  static constexpr int32_t kEvent = 7;
  static constexpr const char* kWheel1 = "vellum.cask.app.activity.wheel.1";
  static constexpr const char* kWheel3 = "vellum.cask.app.activity.wheel.3";
  static constexpr const char* kSpin1 = "POST /activities/7/wheel_games/1/Spin";
  static constexpr const char* kWheels = "GET /activities/7/wheel_games";

  RouletteFixture() {
    services::HostedServices fakes =
        services::HostedServices::WithFakes(runtime.GetEngine().MainThread());
    // The typed handle is taken before `fakes` is moved into SetCurrent below. It shares ownership
    // with the installed services, so what a test scripts on `store` is what the game's purchases
    // meet.
    store = std::dynamic_pointer_cast<services::FakeAppStore>(fakes.store);
    store->SetProducts({{kWheel1, "consumable", "$0.99", 990000, "USD"},
                        {"vellum.cask.app.activity.wheel.2", "consumable", "$0.99", 990000, "USD"},
                        {kWheel3, "consumable", "$0.99", 990000, "USD"}});
    store->AnswerSheetsWith(true);
    services::HostedServices::SetCurrent(std::move(fakes));
    game::GameCore::Network()->SetTokenProvider([] { return std::string("id-token"); });
    game::PlayerDataController::SetFirebaseUID(std::string("uid-1"));
    game::PlayerDataController::SetName("Me");
    // The spin replies in the tests build on this balance: a prize of 60000 comes with 61000 coins
    // afterwards. Acknowledged reports the same 1000, so a purchase alone leaves the balance where
    // it was.
    game::PlayerDataController::SetCoinCount(1000);
    game::GameCore::DataTable()->LoadDataTable<game::Image_key>("image_key");
    Run(200);
    // A default answer for the first paid wheel. A test that buys another product has to register
    // an acknowledgement naming that product instead.
    server.OnJson("POST /iap/acknowledge", Acknowledged(kWheel1));
    // The parts need the scene's `root`, which is why their creation is deferred to this hook;
    // `entrance` and `manager` stay null until it has run.
    beforeStart = [this] { PlaceParts(); };
  }
  // Pending alerts and the current services are static state that outlives the fixture object, so
  // they are cleared here to keep one test's leftovers out of the next.
  ~RouletteFixture() override {
    game::AlertPopup::ClearPending();
    services::HostedServices::Reset();
  }

  // The play scene's start; the sign-in has shown the overlay before, so its page is made
  // (a close before the overlay's first opening has finished is not what is tested here).
  void StartMainScreen() {
    // The qualified name is needed because this method hides the base one; an unqualified call
    // would recurse without end.
    mainscreen::MainScreenFixture::StartMainScreen();
    controller->SetupLoadingPanel("^text_loading", false, false);
    // A failed ASSERT in a void helper like this one returns from the helper alone; the calling
    // test carries on unless it checks for fatal failures itself.
    ASSERT_TRUE(RunUntil([&] { return IsOpen(game::UIPageType::LoadingUI); }));
    controller->CloseLoadingPanelNow();
    Run(50);
  }

  int64_t Now() const { return game::GameCore::Time()->NowSec(); }
  // The server's clock moved on by `seconds` (the device's stays).
  void ShiftServerClock(int64_t seconds) {
    // Shifts add up, because the difference is computed afresh from the unshifted device clock
    // each time: calls with 31 and then 10 put the server 41000 ms ahead.
    m_shiftSec += seconds;
    game::GameCore::Time()->UpdateTimeDifference(runtime.GetClock().UtcNowMs() + m_shiftSec * 1000);
  }

  // One wheel event whose run ends in `endsIn` s, results in `resultsIn` s, claims close in
  // `claimEndsIn` s (all from now); 5 slot spins earn a free wheel.
  static Json Event(int64_t now, int64_t endsIn, int64_t resultsIn, int64_t claimEndsIn) {
    // The arguments are seconds and the server's fields milliseconds. Negative arguments lie in
    // the past: (-3600, -60, 172800) gives a run that ended an hour ago, results out for a minute
    // and claims open for two more days. The start is fixed at one hour before `now`.
    return Json::array(
        {{{"id", kEvent},
          {"entryIcon", "event_wheel_entry"},
          {"entryRewardIcon", "event_wheel_reward"},
          {"startAt", (now - 3600) * 1000},
          {"endAt", (now + endsIn) * 1000},
          {"rewardStartAt", (now + resultsIn) * 1000},
          {"rewardEndAt", (now + claimEndsIn) * 1000},
          {"spinCount", 3},
          {"games", {{{"id", 1}, {"play", 1}, {"condition", {{"everySpinCount", 5}}}}}}}});
  }
  void LoadEvent(int64_t endsIn, int64_t resultsIn, int64_t claimEndsIn) {
    server.OnJson("GET /activities/current", Event(Now(), endsIn, resultsIn, claimEndsIn));
    // The count is taken first so the check after the call proves that exactly one read went out
    // at once, before a frame has run. The reply itself is given the 50 ms that follow.
    const int reads = server.Count("GET /activities/current");
    game::GameCore::GameData()->RequestCurrentActivity();
    ASSERT_EQ(server.Count("GET /activities/current"), reads + 1);
    Run(50);
    ASSERT_EQ(game::GameCore::GameData()->GetAllActivityCount(), 1);
  }

  // A wheel of eight sectors: coins 10000 × (i + 1), design `design`; paid for a product key.
  static Json Wheel(int32_t gameId, const std::string& product, int32_t design = 1,
                    size_t sectors = 8) {
    // An explicit array, so that a wheel with zero sectors carries an empty list; a
    // default-constructed Json would stay null when the loop adds nothing.
    Json items = Json::array();
    for (size_t i = 0; i < sectors; ++i) {
      // Distinct amounts tie a prize to its sector: index 3 holds 40000, the amount a test passes
      // to SpinReply for that index.
      items.push_back({{"id", 1},
                       {"name", "Coin"},
                       {"icon", "item_coin"},
                       {"amount", 10000 * static_cast<int64_t>(i + 1)}});
    }
    return {{"id", gameId},
            {"play", 1},
            {"iapProduct", product},
            {"wheel", {{"id", design}, {"style", "s"}, {"items", items}}}};
  }
  // `index` counts from 0, so an eight-sector wheel accepts 0 to 7, and 8 serves as the
  // out-of-range case. `coinsAfter` is the resulting balance, not the gain. Nothing here checks
  // the three values against each other or against the wheel, so callers keep them consistent.
  static Json SpinReply(int32_t index, int64_t amount, int64_t coinsAfter) {
    return {{"spinItem",
             {{"index", index},
              {"id", 1},
              {"name", "Coin"},
              {"icon", "item_coin"},
              {"amount", amount}}},
            {"changeItems", {{{"id", 1}, {"amount", coinsAfter}}}}};
  }
  // The purchase grants no coins, energy or items of its own, which lets a test attribute any
  // change in the balance to the spin that follows it.
  static Json Acknowledged(const std::string& product) {
    return {{"purchase",
             {{"_id", "order"},
              {"uid", "uid-1"},
              {"packageName", "vellum.cask.app"},
              {"productId", product},
              {"items",
               {{"getEnergyCount", 0},
                {"getCoinCount", 0},
                {"items", Json::array()},
                {"changeItems", Json::array()}}}}},
            {"player", {{"_id", "uid-1"}, {"coinCount", 1000}, {"energyCount", 20}}}};
  }

  // The event's wheel list, asked for as a slot spin or a played wheel would.
  void LoadWheels(Json games) {
    server.OnJson(kWheels, std::move(games));
    bool arrived = false;
    // Subscribed before the request is made, so the event cannot slip by unseen; the handler
    // raises the flag that the wait below polls.
    game::GameCore::Event()->Subscribe(game::EventType::OnReceiveRouletteGames,
                                       game::EventModule::EventHandle::FromFunction(
                                           [&arrived](const game::EventArgs&) { arrived = true; }),
                                       true);
    game::GameCore::GameData()->RequestRouletteGames(kEvent);
    ASSERT_TRUE(RunUntil([&] { return arrived; }));
  }

  // The leaderboard's three reads: `rows` as (name, points), the player's own rank and
  // points, and the bands 1, 2-3 and 4-10.
  void ServeBoard(const std::vector<std::pair<std::string, int64_t>>& rows, int32_t myRank,
                  int64_t myPoints, bool taken = false) {
    // Rank follows from position (the first row is rank 1), so rows must be passed with the
    // highest points first. Portrait numbers cycle through 1 to 7, the eighth row using 1 again.
    Json board = Json::array();
    for (size_t i = 0; i < rows.size(); ++i) {
      board.push_back({{"player",
                        {{"_id", "p" + std::to_string(i)},
                         {"name", rows[i].first},
                         {"iconName", "pop_portrait_0" + std::to_string(i % 7 + 1)}}},
                       {"point", rows[i].second},
                       {"ranking", i + 1}});
    }
    auto item = [](int32_t id, int64_t amount) {
      return Json{{"id", id},
                  {"name", "i"},
                  {"icon", id == 1 ? "item_coin" : "item_energy"},
                  {"amount", amount}};
    };
    server.OnJson(
        "GET /activities/7/leaderboards",
        {{"itemTransferPoint",
          {{{"item", {{"id", 202}, {"icon", "item_wheel_gold"}, {"name", "g"}}}, {"multiple", 2.0}},
           {{"item", {{"id", 201}, {"icon", "item_wheel_free"}, {"name", "f"}}}, {"multiple", 1.0}},
           {{"item", {{"id", 204}, {"icon", "item_wheel_diamond"}, {"name", "d"}}},
            {"multiple", 8.0}}}},
         {"bgImage", "event_wheel_board_bg"},
         {"popupbgImage", "event_wheel_popup_bg"},
         {"titleImage", "event_title_wheel"},
         {"leaderboards", board}});
    // The own rank and points are served as given and not derived from `rows`; a test that lists
    // the player there too has to pass matching values.
    server.OnJson("GET /activities/7/user_points",
                  {{"point", myPoints}, {"ranking", myRank}, {"isTakeReward", taken}});
    // Rank 5, for example, falls in the last band and earns 2000000 of item 1 and none of item 2.
    // Ranks past 10 have no band.
    server.OnJson(
        "GET /activities/7/rank_rewards",
        Json::array({{{"rankStart", 1},
                      {"rankEnd", 1},
                      {"exchangedItems", {item(1, 10000000), item(2, 500)}}},
                     {{"rankStart", 2},
                      {"rankEnd", 3},
                      {"exchangedItems", {item(1, 5000000), item(2, 250)}}},
                     {{"rankStart", 4}, {"rankEnd", 10}, {"exchangedItems", {item(1, 2000000)}}}}));
  }

  bool IsOpen(game::UIPageType type) const {
    const auto open = game::GameCore::UI()->OpenUITypes();
    return std::find(open.begin(), open.end(), type) != open.end();
  }
  template <typename Page>
  Page* PageOf(game::UIPageType type) const {
    // Null both for a page that is not open and for one of another class, which lets waits poll
    // it. Fetch the page again after it may have closed or reopened rather than relying on an old
    // pointer.
    return IsOpen(type) ? dynamic_cast<Page*>(game::GameCore::UI()->GetUI(type)) : nullptr;
  }
  game::RouletteLeaderboardUI* Board() const {
    return PageOf<game::RouletteLeaderboardUI>(game::UIPageType::RouletteLeaderboardUI);
  }
  game::RouletteUI* WheelPage() const {
    return PageOf<game::RouletteUI>(game::UIPageType::RouletteUI);
  }
  game::AlertPopup* Alert() const { return PageOf<game::AlertPopup>(game::UIPageType::AlertPopup); }
  void PressAlert() {
    ASSERT_NE(Alert(), nullptr);
    // Calls the handler directly instead of tapping, so this does not show that the button can be
    // reached by input. The frames afterwards give the alert time to close.
    Alert()->OnButtonPressed();
    Run(600);
  }

  // Taps the entrance and waits for the leaderboard page to stand.
  void OpenBoard() {
    ASSERT_TRUE(input.Tap(entrance->GetGameObject())) << input.LastError();
    ASSERT_TRUE(RunUntil([&] { return Board() != nullptr; }));
    Run(400);
  }
  // From the open leaderboard: the play button, and the wheel page standing.
  void OpenWheel() {
    // The leaderboard must be open already, as Board() is dereferenced here without a check.
    ASSERT_TRUE(input.Tap(Board()->m_playGameButton->GetGameObject())) << input.LastError();
    ASSERT_TRUE(RunUntil([&] { return WheelPage() != nullptr; }));
    Run(400);
  }
  std::string Text(const engine::Ref<ui::TextLabel>& label) const {
    // A missing label yields a marker text, so a comparison fails with a readable value instead of
    // crashing.
    return label ? label->GetText() : std::string("<none>");
  }
  // Names come in the order they were recorded, so back() is the latest click. The value of an
  // event's first parameter is taken as the name, and events without parameters are passed over.
  std::vector<std::string> ButtonNames() const {
    std::vector<std::string> names;
    for (const auto& event : game::FirebaseManager::RecordedEvents()) {
      if (event.name == "click_button" && !event.parameters.empty())
        names.push_back(event.parameters.front().second);
    }
    return names;
  }

  std::shared_ptr<services::FakeAppStore> store;
  game::RouletteEntranceButton* entrance = nullptr;
  game::IAPManager* manager = nullptr;

 private:
  void PlaceParts() {
    engine::GameObject& bar = ui::CreateUiObject(*root, "SideBar");
    ui::RectOf(bar).SetAnchoredPosition({-150.0f, 130.0f});
    engine::GameObject& button =
        engine::Instantiate(game::PageTemplates::Get("UI/Parts/RouletteEntrance"), bar);
    entrance = button.GetComponent<game::RouletteEntranceButton>();
    engine::GameObject& sheetCanvas = root->GetScene()->CreateGameObject("SheetCanvas");
    ui::RectOf(sheetCanvas);
    sheetCanvas.AddComponent<ui::Canvas>().SetSortingOrder(20);
    engine::GameObject& sheetObject =
        engine::Instantiate(game::PageTemplates::Get("UI/Parts/PurchaseSheet"), sheetCanvas);
    engine::GameObject& managerObject = root->CreateChild("IAPManager");
    // The object is inactive while the component is added and wired, so that the manager already
    // has its network module and purchase sheet when it becomes active at the end.
    managerObject.SetActive(false);
    manager = &managerObject.AddComponent<game::IAPManager>();
    manager->UseModulesForTests(game::GameCore::Network(), nullptr);
    manager->_purchaseSheet = sheetObject.GetComponent<game::PurchaseSheetPanel>();
    managerObject.SetActive(true);
  }

  int64_t m_shiftSec = 0;
};

}  // namespace roulette
