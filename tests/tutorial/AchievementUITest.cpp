/*
 * Runs the achievement page against the devserver: opening it from the entrance, reading its rows,
 * claiming rewards and giving the top bar back. Most tests first make progress with real spins and
 * builds, open the page, press a row's collect button and answer the alert, then wait for the
 * claim to end before reading the rows again. RowState turns a row into one string, so a single
 * comparison also catches a part that should be hidden. Replies the server would not give by
 * itself are arranged with Fault, which spoils one request of this test's player.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/render/sdl/SdlRenderer.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextLabel.h"
#include "src/tutorial/AchievementData.h"
#include "tests/screens/ScreenChecks.h"
#include "tests/tutorial/AchievementPageFixture.h"

namespace achievements {
namespace {

// The shipped achievements, in the server's order: spins 100 and 1000, attacks, raids, builds
// 20, cities 3. Rewards: 100000 coins, 100 energy, 200000, 200000, 30 energy, 1000000 coins and
// 3 shields.
constexpr size_t kSpin100 = 0;
constexpr size_t kBuild20 = 4;
constexpr size_t kCity3 = 5;

class AchievementUITest : public AchievementPageFixture {
 protected:
  game::AchievementData& Row(size_t i) {
    game::AchievementUI* page = Page();
    EXPECT_NE(page, nullptr);
    EXPECT_LT(i, page->Achievements().size());
    // at() throws on an index past the list, so a missing row ends the test instead of being read
    // out of bounds.
    return *page->Achievements().at(i).Get();
  }
  template <class T>
  static bool Shown(const engine::Ref<T>& part) {
    // Looks at the part's own switch, not at its parents, so the answer does not depend on whether
    // the page around it is visible.
    return part.Get() != nullptr && part->GetGameObject().ActiveSelf();
  }
  static std::string Text(const engine::Ref<ui::TextLabel>& label) {
    // A missing label turns up as "(none)" in the compared string, so the failure message shows
    // which text was absent.
    return label.Get() != nullptr ? label->GetText() : "(none)";
  }
  // Every part of a row that shows its state: "progress 3/100 reward 100K".
  std::string RowState(size_t i) {
    // Each visible part adds a word and a space, in a fixed order. With the slider off, a reward
    // of 100K and the button on, this gives "reward 100K collect " and, without the last space,
    // "reward 100K collect". The check before pop_back matters because a row with every part
    // hidden leaves the string empty.
    game::AchievementData& row = Row(i);
    std::string state;
    if (Shown(row.Slider))
      state += "progress " + Text(row.SliderText) + " ";
    if (Shown(row.RewardImage))
      state += "reward " + Text(row.RewardCountText) + " ";
    if (Shown(row.CollectBtn))
      state += "collect ";
    if (Shown(row.CompleteText))
      state += "claimed ";
    if (!state.empty())
      state.pop_back();
    return state;
  }
  // Changes the server's record directly; call it before Spin, which needs energy for up to 100
  // spins here.
  void GiveEnergy() { server.GameAdmin("set-player", {{"uid", me.uid}, {"energy", 1000}}); }
  // The rule is taken by value because two keys are added to it. The uid keeps the fault away from
  // other players on the same server, and the count of 1 lets the next request to that route
  // through.
  void Fault(nlohmann::json rule) {
    rule["uid"] = me.uid;
    rule["count"] = 1;
    server.AddFault(rule);
  }
  // The 1 is the id of the achievement in row kSpin100, so a fault on this route meets a claim
  // made from that row.
  static constexpr const char* kExchangeRoute = "/api/v1/player/achievements/1/exchange";
};

TEST_F(AchievementUITest, TheEntranceOpensTheListWithTenPlaceholdersAndTheBorrowedTopBar) {
  EXPECT_TRUE(entrance->HintShown()) << "never entered";
  OpenThroughEntrance();
  game::AchievementUI* page = Page();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->Achievements().size(), 6u);
  // Placeholders count as rows but not as achievements: 6 + 10 = 16.
  EXPECT_EQ(page->RowCount(), 16u) << "six rows and ten empty places";
  EXPECT_EQ(RowState(kSpin100), "progress 0/100 reward 100K");
  EXPECT_EQ(RowState(kCity3), "progress 0/3 reward 1M") << "its first reward, shortened";
  EXPECT_FALSE(Loading());
  EXPECT_FALSE(entrance->HintShown());
  EXPECT_EQ(game::PlayerDataController::GetData(game::AchievementEntrance::PREFS_KEY), 1);
  // Fatal, because back() on an empty list is undefined.
  ASSERT_FALSE(game::FirebaseManager::RecordedEvents().empty());
  const auto& event = game::FirebaseManager::RecordedEvents().back();
  EXPECT_EQ(event.name, "click_button");
  EXPECT_EQ(event.parameters.front().second, "Backpack_Entrance");
  EXPECT_TRUE(page->HoldsTopUI());
  EXPECT_TRUE(top->GetGameObject().IsChildOf(page->GetGameObject()));

  // Entering again does not light the hint again.
  input.Back();
  Settle();
  // The same call lit the hint when the scene was built; with 1 now stored under PREFS_KEY it has
  // to leave it dark.
  entrance->InitBtn();
  EXPECT_FALSE(entrance->HintShown());
}

TEST_F(AchievementUITest, RowsShowTheProgressOfTheSpinsAndBuildsThePlayerMade) {
  GiveEnergy();
  Spin(3);
  Build(0, 1);
  Build(1, 2);
  OpenThroughEntrance();
  EXPECT_EQ(RowState(kSpin100), "progress 3/100 reward 100K");
  // The same three spins count towards both spin achievements, each against its own target.
  EXPECT_EQ(RowState(1), "progress 3/1000 reward 100");
  EXPECT_EQ(RowState(kBuild20), "progress 2/20 reward 30");
  // The slider works in raw counts, 3 of 100, and not in a fraction from 0 to 1.
  EXPECT_FLOAT_EQ(Row(kSpin100).Slider->GetValue(), 3.0f);
  EXPECT_FLOAT_EQ(Row(kSpin100).Slider->maxValue, 100.0f);
}

// Two presses in one frame send one claim: the reward arrives once, the balances end on the
// server's, and the row shows the claimed mark alone.
TEST_F(AchievementUITest, AClaimPressedTwiceIsCreditedOnceAndTheRowShowsItClaimed) {
  GiveEnergy();
  Spin(100);
  OpenThroughEntrance();
  EXPECT_EQ(RowState(kSpin100), "reward 100K collect") << "no slider once completed";
  // Read after the spins, so that coins won by spinning do not enter the difference checked below.
  const int64_t before = ServerPlayer()["coinCount"].get<int64_t>();
  ui::Button& collect = *Row(kSpin100).CollectBtn.Get();
  // Invoked directly and not tapped: no frame passes between the two calls, so the second press
  // comes while the first claim is still under way.
  collect.onClick.Invoke();
  collect.onClick.Invoke();
  EXPECT_TRUE(Page()->IsClaiming());
  ASSERT_TRUE(RunUntil([&] { return AlertOpen(); }));
  game::AlertPopup& alert = *Alert();
  EXPECT_EQ(alert._titleText->GetText(), "Congratulations!");
  EXPECT_EQ(alert._explanationText->GetText(), "You spun 100 times!");
  EXPECT_EQ(AlertAmounts(), std::vector<std::string>{"100000"}) << "in full, not 100K";
  ConfirmAlert();
  ASSERT_TRUE(RunUntil([&] { return !Page()->IsClaiming() && !Loading(); }));
  Settle();
  EXPECT_EQ(RowState(kSpin100), "claimed");
  const int64_t after = ServerPlayer()["coinCount"].get<int64_t>();
  EXPECT_EQ(after, before + 100000) << "credited once";
  EXPECT_EQ(game::PlayerDataController::CoinCount(), after) << "the server's new balance";
  EXPECT_FALSE(AlertOpen()) << "no second claim was refused";
  // A refusal of a second claim could also be waiting behind the first alert, so the queue is
  // checked as well as the screen.
  EXPECT_EQ(game::AlertPopup::PendingCount(), 0u);
}

TEST_F(AchievementUITest, AClaimReplyWithoutRewardItemsStillAppliesItsChangesAndRefreshes) {
  GiveEnergy();
  Spin(100);
  // Fixes the starting balance, so that the total in the made-up reply is right: 5000 + 100000 =
  // 105000. The amount in changeItems is the new balance, not the gain.
  server.GameAdmin("set-player", {{"uid", me.uid}, {"coins", 5000}});
  // Replaces just the reply to the claim, with a list of exchanged items that is empty. The
  // achievement list read afterwards is not touched, so "claimed" at the end comes from the
  // server's own record.
  Fault({{"route", kExchangeRoute},
         {"body", "text"},
         {"bodyText",
          R"({"id":1,"isCompleted":true,"isTakeOut":true,"popupContent":"^ach_spin_100_done",)"
          R"("exchangedItems":[],"changeItems":[{"id":1,"amount":105000}]})"}});
  OpenThroughEntrance();
  Row(kSpin100).CollectBtn->onClick.Invoke();
  ASSERT_TRUE(RunUntil([&] { return AlertOpen(); }));
  EXPECT_TRUE(AlertAmounts().empty());
  ConfirmAlert();
  ASSERT_TRUE(RunUntil([&] { return !Page()->IsClaiming() && !Loading(); }));
  Settle();
  EXPECT_EQ(game::PlayerDataController::CoinCount(), 105000) << "nothing flew, still applied";
  EXPECT_EQ(RowState(kSpin100), "claimed") << "refreshed from a new list";
}

TEST_F(AchievementUITest, AFailedClaimShowsTheConnectionAlertAndRefreshesTheRows) {
  GiveEnergy();
  Spin(100);
  // Used up by the first claim, which is why the second press at the end succeeds with no further
  // setup.
  Fault({{"route", kExchangeRoute}, {"status", 500}});
  OpenThroughEntrance();
  Row(kSpin100).CollectBtn->onClick.Invoke();
  ASSERT_TRUE(RunUntil([&] { return AlertOpen(); }));
  EXPECT_EQ(Alert()->_titleText->GetText(), "Warning!");
  EXPECT_FALSE(Loading()) << "closed at once on a failure";
  ConfirmAlert();
  ASSERT_TRUE(RunUntil([&] { return !Page()->IsClaiming() && !Loading(); }));
  Settle();
  EXPECT_EQ(RowState(kSpin100), "reward 100K collect") << "still claimable";
  // The next press claims it.
  Row(kSpin100).CollectBtn->onClick.Invoke();
  ASSERT_TRUE(RunUntil([&] { return AlertOpen(); }));
  EXPECT_EQ(Alert()->_titleText->GetText(), "Congratulations!");
}

TEST_F(AchievementUITest, AFailedListReadFromTheEntranceShowsTheAlertAndNoPage) {
  Fault({{"route", "/api/v1/player/achievements"}, {"status", 500}});
  // Tapped directly, since OpenThroughEntrance would wait for a page that is not to appear.
  ASSERT_TRUE(input.Tap(kEntrancePath)) << input.LastError();
  ASSERT_TRUE(RunUntil([&] { return AlertOpen(); }));
  EXPECT_FALSE(PageOpen());
  EXPECT_FALSE(Loading());
}

TEST_F(AchievementUITest, APlayerWithoutAchievementsSeesTenEmptyPlaces) {
  // An empty list is a valid reply and not a failure: the page opens with its ten placeholders and
  // no row before them.
  Fault({{"route", "/api/v1/player/achievements"}, {"body", "text"}, {"bodyText", "[]"}});
  OpenThroughEntrance();
  EXPECT_TRUE(Page()->Achievements().empty());
  EXPECT_EQ(Page()->RowCount(), 10u);
}

// The rows are made when the page opens: a list of another length after a claim fills the
// rows it has entries for and leaves the others as they were.
TEST_F(AchievementUITest, ARefreshWithAnotherNumberOfAchievementsFillsOnlyTheRowsItHas) {
  // Makes one entry that is completed, 100 of 100, with a reward of 5 coins; `taken` decides
  // whether its row shows as claimed or as ready to collect.
  const auto achievement = [](int id, bool taken) {
    return nlohmann::json{{"id", id},
                          {"titleImage", "ach_title_spin"},
                          {"name", "^ach_spin_100"},
                          {"icon", "ach_spin"},
                          {"needItem", {{"id", 101}, {"amount", 100}, {"currentAmount", 100}}},
                          {"exchangedItems", {{{"id", 1}, {"icon", "item_coin"}, {"amount", 5}}}},
                          {"isCompleted", true},
                          {"isTakeOut", taken}};
  };
  // One length below and one above the six rows the page was opened with.
  for (const int count : {1, 8}) {
    SCOPED_TRACE(count);
    GiveEnergy();
    Spin(100);
    // The model keeps a list until a counted item changes: the case starts from the server's.
    bool read = false;
    game::GameCore::Event()->Subscribe(game::EventType::OnReceiveAchievements,
                                       game::EventModule::EventHandle::FromFunction(
                                           [&read](const game::EventArgs&) { read = true; }),
                                       true);
    game::GameCore::GameData()->RequestAchievement(true);
    ASSERT_TRUE(RunUntil([&] { return read; }));
    OpenThroughEntrance();
    // Kept from before the claim: with a list of one entry, this row gets no new data and has to
    // read the same afterwards.
    const std::string second = RowState(1);
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < count; ++i)
      list.push_back(achievement(i + 1, i == 0));
    // Set after the page has opened, so the fault meets the read that follows the claim and not
    // the one that filled the rows.
    Fault({{"route", "/api/v1/player/achievements"}, {"body", "text"}, {"bodyText", list.dump()}});
    Row(kSpin100).CollectBtn->onClick.Invoke();
    ConfirmAlert();
    ASSERT_TRUE(RunUntil([&] { return !Page()->IsClaiming() && !Loading(); }));
    Settle();
    // Neither 1 nor 8 entries change the number of rows; of the 8, the last two have no row to go
    // to.
    EXPECT_EQ(Page()->Achievements().size(), 6u);
    EXPECT_EQ(Page()->RowCount(), 16u);
    EXPECT_EQ(RowState(kSpin100), "claimed");
    // With one entry, row 1 keeps its old text. With eight, it takes the second entry, which is
    // completed and not taken, and shows its 5 coins ready to collect.
    EXPECT_EQ(RowState(1), count == 1 ? second : "reward 5 collect");
    input.Back();
    Settle();
    // The old player's first achievement is already claimed. `me` has to change too, as GiveEnergy
    // and Fault address the player by its uid.
    me = server.SignUpAnonymous();  // a fresh player for the next case
    // The provider set earlier holds the old player's token, so a new one is needed before the
    // next request.
    game::GameCore::Network()->SetTokenProvider([token = me.idToken] { return token; });
    Await([](std::function<void()> done) {
      game::GameCore::Network()->RequestCreateNewPlayerData(
          [done](std::optional<game::PlayerSchema>, game::NetworkErrorMessage) { done(); });
    });
  }
}

// However the page closes, the slot page gets its bar back where it was.
TEST_F(AchievementUITest, EveryWayOfClosingGivesTheTopBarBackToTheSlotPage) {
  // One object throughout: the bar is moved between parents and not copied, so this reference
  // holds over all the ways of closing.
  engine::GameObject& bar = top->GetGameObject();
  const size_t sibling = bar.GetSiblingIndex();
  struct Way {
    const char* name;
    std::function<void()> close;
  };
  const std::vector<Way> ways = {
      {"back key", [&] { input.Back(); }},
      {"back button", [&] { ASSERT_TRUE(input.Tap("AchievementUI/Header/BackButton")); }},
      {"closing every page", [&] { Pages().CloseAllUIs(); }},
      {"removing every page", [&] { Pages().RemoveAllUIs(); }},
  };
  // The page is opened again after each way of closing, removal of every page included, so each
  // case also shows that the entrance and the bar still work after the one before.
  for (const Way& way : ways) {
    OpenThroughEntrance();
    ASSERT_TRUE(bar.IsChildOf(Page()->GetGameObject())) << way.name;
    way.close();
    Settle();
    EXPECT_FALSE(PageOpen()) << way.name;
    EXPECT_EQ(bar.GetParent(), &slot->GetGameObject()) << way.name;
    // The same parent is not enough: at another index, the bar would be drawn in a different order
    // among the slot page's children.
    EXPECT_EQ(bar.GetSiblingIndex(), sibling) << way.name;
  }
}

TEST_F(AchievementUITest, TheEntranceStaysHiddenDuringTheTutorial) {
  // Show reads the flag when it is called, so it is called again after each change.
  game::TutorialManager::Instance()->InTutorial = true;
  entrance->Show();
  EXPECT_FALSE(entrance->GetGameObject().ActiveSelf());
  game::TutorialManager::Instance()->InTutorial = false;
  entrance->Show();
  EXPECT_TRUE(entrance->GetGameObject().ActiveSelf());
}

// The page drawn with the game's fonts in both languages, with a row to claim and then with
// it claimed and the others under way. Every label fits its box; the pictures go to
// build/screenshots.
TEST_F(AchievementUITest, ThePageInEnglishAndJapaneseKeepsEveryLabelInsideItsBox) {
  screens::ScreenshotSession shots(runtime, uiSystem, screens::kEnglish);
  ASSERT_TRUE(shots) << shots.Error();
  const auto checkAndShoot = [&](const std::string& name) {
    // Lets the language and the layout settle before labels are measured.
    runtime.StepFrames(3);
    const int checked =
        screens::ExpectEveryLabelFits(Page()->GetGameObject(), name, {.skipEmpty = true});
    // Guards against an empty pass: if no labels were found, none could fail to fit.
    EXPECT_GT(checked, 20) << name;
    shots.Save(name);
  };

  GiveEnergy();
  Spin(100);
  Build(0, 1);
  for (const screens::LanguageCase& lang : {screens::kEnglish, screens::kJapanese}) {
    shots.SetLanguage(lang);
    OpenThroughEntrance();
    checkAndShoot("achievements");
    // Closed after English only, so that the Japanese round can enter through the entrance again.
    // The Japanese page stays open for the claim below, and the last picture is therefore in
    // Japanese.
    if (lang.code == game::LanguageCode::EN) {
      input.Back();
      Settle();
    }
  }
  Row(kSpin100).CollectBtn->onClick.Invoke();
  ConfirmAlert();
  ASSERT_TRUE(RunUntil([&] { return !Page()->IsClaiming() && !Loading(); }));
  Settle();
  checkAndShoot("achievements_claimed");
}

}  // namespace
}  // namespace achievements
