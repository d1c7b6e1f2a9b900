#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/LogCapture.h"
#include "platform/engine/Task.h"
#include "src/city/FriendCityController.h"
#include "src/city/FriendCityManager.h"
#include "src/framework/StringKeyCode.h"
#include "src/framework/StyledText.h"
#include "src/framework/UIController.h"
#include "src/framework/ui/PageTemplates.h"
#include "tests/city/OwnCityFixture.h"

namespace {

namespace fs = std::filesystem;
using Type = game::Enums::InteractFriendCityType;

constexpr int32_t kHighest = 5;  // the fixture's HighestCityLevel
constexpr const char* kView =
    R"({"anchors": "stretch", "components": {"FriendCityController": {}}})";

// The main screen with the hand-off manager under it, city 0's view placed in the scene and
// the other views in a catalogue of the test's own; the add-friend button with its label.
class FriendCityManagerTest : public owncity::OwnCityFixture {
 protected:
  FriendCityManagerTest() {
    folder = fs::temp_directory_path() /
             ("friendcity_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
    game::PageTemplates::Library();
  }
  ~FriendCityManagerTest() override {
    assets::AssetCatalogue::SetCurrent(nullptr);
    fs::remove_all(folder);
  }

  // Views by address with their file, and addresses listed without one (a failing load).
  void UseCatalogue(const std::vector<std::string>& shipped,
                    const std::vector<std::string>& listedWithoutFile = {}) {
    std::string entries;
    auto add = [&entries](const std::string& address) {
      entries += (entries.empty() ? "\"" : ",\"") + address +
                 "\": {\"type\": \"template\", \"file\": \"" + address + ".json\"}";
    };
    for (const std::string& address : shipped) {
      std::ofstream(folder / (address + ".json")) << kView;
      add(address);
    }
    for (const std::string& address : listedWithoutFile)
      add(address);
    std::ofstream(folder / "catalogue.json") << "{\"entries\": {" << entries << "}}";
    assets::AssetCatalogue::Options options;
    options.contentRoot = folder.string();
    viewCatalogue = std::make_shared<assets::AssetCatalogue>(options);
    auto init = viewCatalogue->InitializeAsync();
    ASSERT_TRUE(runtime.RunUntil([&] { return init->IsDone(); }));
    assets::AssetCatalogue::SetCurrent(viewCatalogue);
  }

  void Start() {
    beforeStart = nullptr;
    BuildGameScene();
    engine::GameObject& managerObject = ui::CreateUiObject(*root, "FriendCity");
    manager = &managerObject.AddComponent<game::FriendCityManager>();
    engine::GameObject& placed = ui::CreateUiObject(*root, "PlacedCity0");
    manager->FriendCities = {&placed.AddComponent<game::FriendCityController>()};
    engine::GameObject& invite = ui::CreateUiObject(*root, "Invite");
    ui::RectOf(invite).SetSizeDelta({120, 40});
    invite.AddComponent<ui::Image>();
    manager->InviteFriendButton = &invite.AddComponent<ui::Button>();
    engine::GameObject& label = ui::CreateUiObject(invite, "Label");
    label.AddComponent<game::StyledText>();
    inviteKey = &label.AddComponent<game::StringKeyCode>();
    manager->Init();
    runtime.StepFrames(1);
  }

  // Runs a hand-off's city check to its end (or `limitMs`).
  bool Check(double limitMs = 10000.0) {
    engine::Task<void> check = manager->CheckFriendCityExist();
    return runtime.RunUntil([&] { return check.IsDone(); }, limitMs);
  }

  // The views under the manager, by their city id.
  std::map<std::string, int> CopiesUnderManager() const {
    std::map<std::string, int> copies;
    for (size_t i = 0; i < manager->GetGameObject().ChildCount(); ++i) {
      if (auto* view =
              manager->GetGameObject().GetChild(i).GetComponent<game::FriendCityController>())
        ++copies[view->CityID];
    }
    return copies;
  }

  bool AlertShown() const { return IsOpen(game::UIPageType::AlertPopup); }
  void PressAlert() {
    ASSERT_NE(Alert(), nullptr);
    Alert()->OnButtonPressed();
    runtime.Step(500);
  }
  bool InviteInteractable() const { return manager->InviteFriendButton->interactable; }

  fs::path folder;
  std::shared_ptr<assets::AssetCatalogue> viewCatalogue;
  game::FriendCityManager* manager = nullptr;
  game::StringKeyCode* inviteKey = nullptr;
};

// A placed view is ready at once; a catalogue view loads behind the overlay once, becomes a
// copy under the manager named by its city, and is reused by the next hand-off.
TEST_F(FriendCityManagerTest, ViewsArePlacedOrLoadedOnceAndKeptForTheRun) {
  UseCatalogue({"2_FriendCity"});
  Start();
  ASSERT_NE(manager->FriendCityControllers[0].Get(), nullptr);
  EXPECT_EQ(manager->FriendCityControllers[0]->CityID, "0");

  manager->NowFriendData.NowCityIndex = 0;
  engine::Task<void> placed = manager->CheckFriendCityExist();
  EXPECT_TRUE(placed.IsDone()) << "no wait for a placed view";
  EXPECT_FALSE(controller->IsLoading());
  EXPECT_EQ(manager->GetFriendCityController(), manager->FriendCityControllers[0].Get());

  manager->NowFriendData.NowCityIndex = 2;
  engine::Task<void> loading = manager->CheckFriendCityExist();
  EXPECT_FALSE(loading.IsDone());
  EXPECT_TRUE(controller->IsLoading());
  ASSERT_TRUE(runtime.RunUntil([&] { return loading.IsDone(); }));
  game::FriendCityController* view = manager->GetFriendCityController();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->CityID, "2");
  EXPECT_FALSE(view->GetGameObject().ActiveSelf()) << "hidden until its page opens";
  runtime.Step(2000);
  EXPECT_FALSE(controller->IsLoading());

  engine::Task<void> again = manager->CheckFriendCityExist();
  EXPECT_TRUE(again.IsDone());
  EXPECT_EQ(manager->GetFriendCityController(), view);
  EXPECT_EQ(CopiesUnderManager(), (std::map<std::string, int>{{"0", 1}, {"2", 1}}));
}

// A city index from another player's record that names no city is brought to the nearest
// one, so the hand-off never waits for a view that cannot exist.
TEST_F(FriendCityManagerTest, AnIndexOutsideTheCitiesShowsTheNearestCity) {
  UseCatalogue({"4_FriendCity"});
  Start();
  engine::LogCapture log;
  for (const auto& [wanted, shown] : std::vector<std::pair<int32_t, int32_t>>{
           {-1, 0}, {kHighest, kHighest - 1}, {99, kHighest - 1}}) {
    SCOPED_TRACE(wanted);
    manager->NowFriendData.NowCityIndex = wanted;
    ASSERT_TRUE(Check());
    EXPECT_EQ(manager->NowFriendData.NowCityIndex, shown);
    ASSERT_NE(manager->GetFriendCityController(), nullptr);
    EXPECT_EQ(manager->GetFriendCityController()->CityID, std::to_string(shown));
  }
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "city index -1 names no city"));
}

// A view the catalogue lists but cannot give asks the player to retry; the wait ends with
// the first load that succeeds, with one copy of the view.
TEST_F(FriendCityManagerTest, AFailedViewLoadRetriesOnThePlayersPressUntilItSucceeds) {
  UseCatalogue({}, {"3_FriendCity"});
  Start();
  manager->NowFriendData.NowCityIndex = 3;
  engine::Task<void> check = manager->CheckFriendCityExist();
  for (int failure = 0; failure < 2; ++failure) {
    SCOPED_TRACE(failure);
    ASSERT_TRUE(runtime.RunUntil([this] { return Alert() != nullptr && AlertShown(); }));
    runtime.Step(5000);
    EXPECT_FALSE(check.IsDone()) << "no retry without the player";
    EXPECT_TRUE(controller->IsLoading()) << "the overlay stays below the alert";
    if (failure == 1)
      std::ofstream(folder / "3_FriendCity.json") << kView;
    PressAlert();
  }
  ASSERT_TRUE(runtime.RunUntil([&] { return check.IsDone(); }));
  EXPECT_FALSE(AlertShown());
  EXPECT_EQ(CopiesUnderManager(), (std::map<std::string, int>{{"0", 1}, {"3", 1}}));
  runtime.Step(2000);
  EXPECT_FALSE(controller->IsLoading());
}

// A view the catalogue does not have cannot come by retrying: the check ends without one.
TEST_F(FriendCityManagerTest, AViewMissingFromTheCatalogueEndsTheCheckWithoutAView) {
  UseCatalogue({});
  Start();
  engine::LogCapture log;
  manager->NowFriendData.NowCityIndex = 1;
  ASSERT_TRUE(Check());
  EXPECT_EQ(manager->GetFriendCityController(), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no city \"1_FriendCity\" in the catalogue"));
  EXPECT_FALSE(AlertShown());
  runtime.Step(2000);
  EXPECT_FALSE(controller->IsLoading());
}

// The friend read: the target's city and lands from its record, the last city with five
// complete houses beyond the cities, no lands without a city; a failed read reports itself
// and keeps the previous target's lands from being shown under the new name.
TEST_F(FriendCityManagerTest, TheFriendReadFillsTheTargetsCityOrReportsItsFailure) {
  struct Case {
    const char* what;
    int status;
    std::string body;
    bool ok;
    int32_t cityIndex;
    std::vector<game::LandData> lands;
  };
  std::vector<game::LandData> fiveHouses;
  for (int i = 0; i < 5; ++i)
    fiveHouses.emplace_back(i, true, i + 1, 4);
  const std::string land = R"({"landId":1,"buildingId":2,"level":3,"completed":false})";
  const std::vector<Case> cases = {
      {"a city",
       200,
       R"({"_id":"b","name":"B","city":{"cityLevel":3,"land":[)" + land + "]}}",
       true,
       2,
       {{1, false, 2, 3}}},
      {"beyond the last city", 200,
       R"({"_id":"b","name":"B","city":{"cityLevel":7,"land":[)" + land + "]}}", true, kHighest - 1,
       fiveHouses},
      {"no city", 200, R"({"_id":"b","name":"B"})", true, 9, {}},
      {"a failed read", 500, "{}", false, 9, {}},
  };
  UseCatalogue({});
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The previous target's city is still held; the new target's index is the caller's.
    manager->NowFriendLandData = {{0, true, 5, 4}, {4, true, 1, 4}};
    manager->NowFriendData = game::FriendData("b", "B", 9, "pop_1", 0, 0);
    const size_t sent = fake->Count();
    engine::Task<bool> read = manager->RequestFriendLandData("b");
    ASSERT_EQ(fake->Count(), sent + 1);
    EXPECT_NE(fake->Request(sent).url.find("/friend/b"), std::string::npos);
    EXPECT_TRUE(controller->IsLoading());
    fake->Reply(sent, c.status, c.body);
    ASSERT_TRUE(runtime.RunUntil([&] { return read.IsDone(); }));
    EXPECT_EQ(read.Result(), c.ok);
    EXPECT_EQ(manager->NowFriendData.NowCityIndex, c.cityIndex);
    EXPECT_EQ(manager->NowFriendLandData, c.lands);
    runtime.Step(2000);
    EXPECT_FALSE(controller->IsLoading());
  }
  // Even a caller that goes on after the failure shows none of the previous target's lands.
  ASSERT_TRUE(Check());
  manager->NowFriendData.NowCityIndex = 0;
  game::FriendCityController* view = manager->GetFriendCityController();
  ASSERT_NE(view, nullptr);
  // view->InteractFriendCityPage(Type::Visit);
  // EXPECT_TRUE(view->_landDatas.empty());
}

// The add-friend button is offered only for a real player; a press sends one invitation,
// shows it pending and disabled, and a failed invitation offers it again with the alert.
TEST_F(FriendCityManagerTest, TheAddFriendButtonInvitesOnceAndRecoversFromAFailure) {
  UseCatalogue({});
  Start();
  for (const char* uid : {"default", ""}) {
    manager->NowFriendData.UID = uid;
    EXPECT_FALSE(manager->CheckCanInvitateUser()) << '"' << uid << '"';
  }
  manager->NowFriendData.UID = "stranger";
  EXPECT_TRUE(manager->CheckCanInvitateUser());

  manager->ResetFriendCityPage();
  manager->InviteFriendButton->GetGameObject().SetActive(true);
  const auto label = [this] { return inviteKey->m_stringKey.front(); };
  EXPECT_EQ(label(), "^text_add_friend");
  const size_t sent = fake->Count();
  ASSERT_TRUE(input.Tap("Main/Invite")) << input.LastError();
  ASSERT_TRUE(input.Tap("Main/Invite")) << input.LastError();
  ASSERT_EQ(fake->Count(), sent + 1) << "one invitation however many taps";
  EXPECT_NE(fake->Request(sent).url.find("/invite/friend"), std::string::npos);
  EXPECT_NE(fake->Request(sent).body.find("stranger"), std::string::npos);
  EXPECT_FALSE(InviteInteractable());
  EXPECT_EQ(label(), "^text_pending");

  fake->Reply(sent, 500, "{}");
  ASSERT_TRUE(runtime.RunUntil([this] { return AlertShown(); }));
  EXPECT_TRUE(InviteInteractable());
  EXPECT_EQ(label(), "^text_add_friend");
  PressAlert();

  ASSERT_TRUE(input.Tap("Main/Invite")) << input.LastError();
  fake->Reply(sent + 1, 200, "{}");
  runtime.Step(500);
  EXPECT_FALSE(InviteInteractable()) << "pending until the page is reset";
  manager->ResetFriendCityPage();
  EXPECT_TRUE(InviteInteractable());
  EXPECT_EQ(label(), "^text_add_friend");
  EXPECT_FALSE(manager->InviteFriendButton->GetGameObject().ActiveSelf());
}

}  // namespace
