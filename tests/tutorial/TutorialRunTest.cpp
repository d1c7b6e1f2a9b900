/*
 * Runs the tutorial's start and its reward ending against a fake game server, checking the wallet,
 * the logged steps and the requests sent. The fixture gives each test a named player with a small
 * wallet, and storing progress 3 before the start leads directly to the reward alert. A press of
 * that alert's button sends a POST that creates the account, and once the test answers it a PUT
 * sends the player's own name. The run ends only when both answers are good; otherwise the quit
 * alert opens and the stored progress stays at 3. Replies are addressed by request index, so a
 * request has to be recorded before it is answered.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/net/HttpRequest.h"
#include "src/framework/ui/AlertPopup.h"
#include "src/network/PlayerDataController.h"
#include "src/slot/SwipeHandler.h"
#include "src/tutorial/TutorialType.h"
#include "tests/tutorial/TutorialFixture.h"

namespace game {
namespace {

using Steps = std::vector<std::string>;

// A run from progress 0 begins with exactly this many coins, while runs from progress 1 to 3 begin
// with none.
constexpr int64_t kFirstHousePrice = owncity::kPrices[3][0];  // land 3 of city 1

// The server's record of the new player: the tutorial's rewards and its first house.
std::string CreatedPlayer(const std::string& name, const std::string& icon) {
  // Both strings go into the JSON unescaped, so they must hold no quotes or backslashes. The
  // balances differ from what the client adds up locally (energy 50 here, 58 there), which shows
  // whose value won.
  return R"({"name":")" + name + R"(","iconName":")" + icon +
         R"(","coinCount":1000000,"energyCount":50,"energyTime":1700000000000,)"
         R"("shieldCount":0,"starCount":1,"city":{"cityLevel":1,"land":)"
         R"([{"landId":3,"buildingId":4,"level":1,"completed":false}]},)"
         R"("_id":"uid-new","facebookId":0})";
}

class TutorialRunTest : public tutorialtest::TutorialFixture {
 protected:
  // The name and picture differ from those in the server's first answer, so the later PUT has
  // something to change. Shields 2, energy 3 and coins 7 make it visible whether a start touched
  // the wallet. Events are cleared last, so LoggedSteps() holds only what the test itself causes.
  TutorialRunTest() {
    PlayerDataController::SetName("Robin");
    PlayerDataController::SetSavedProfile("pop_portrait_03");
    StartMainScreen();
    shields->Set(2);
    energy->Set(3);
    coins->Set(7);
    FirebaseManager::ClearRecordedEvents();
  }

  // Every request to the game server so far, as "METHOD /route".
  std::vector<std::string> Sent() const {
    std::vector<std::string> sent;
    for (const auto& request : fake->Requests()) {
      const std::string& url = request.request.url;
      const size_t api = url.find("/api/v1");
      // The prefix "/api/v1" is seven characters long, so a URL ending in "/api/v1/player" is
      // reported as "/player". A URL without the prefix is kept whole, and a method other than
      // POST or PUT reads as GET.
      sent.push_back(std::string(request.request.method == net::HttpMethod::Post  ? "POST"
                                 : request.request.method == net::HttpMethod::Put ? "PUT"
                                                                                  : "GET") +
                     " " + (api == std::string::npos ? url : url.substr(api + 7)));
    }
    return sent;
  }

  // From progress 3: the start goes straight to the reward alert.
  void StartAtTheRewardAlert() {
    PlayerDataController::SetTutorialProgress(3);
    tutorial->StartTutorial();
    ASSERT_TRUE(runtime.RunUntil([this] { return IsOpen(UIPageType::AlertPopup); }));
    runtime.StepFrames(3);
  }

  void PressTheRewardButton() {
    ASSERT_NE(Alert(), nullptr);
    // Calls the handler directly instead of tapping, so a second press gets through even while the
    // box is closing.
    Alert()->OnButtonPressed();
    runtime.StepFrames(2);
  }

  void ExpectTheQuitAlert() {
    // Waits for the title rather than for an open AlertPopup, because the reward alert is the same
    // page type. The null checks come first since the condition is also tried while no alert or
    // title exists.
    ASSERT_TRUE(runtime.RunUntil([this] {
      return Alert() && Alert()->_titleText && Alert()->_titleText->GetText() == "Error";
    }));
    EXPECT_EQ(Alert()->_explanationText->GetText(), "Please re-open the game");
  }
};

TEST_F(TutorialRunTest, TheStoredProgressSetsTheStartingWalletAndWhetherTheRunStarts) {
  struct Case {
    int32_t progress;
    int64_t coins;
    int32_t energy;
    int32_t shields;
    bool runs;
  };
  // Progress 0 to 3 starts a run and 4 or more does not. With 1, for example, coins go from 7 to
  // 0, energy from 3 to 8 and shields from 2 to 0; with 4 all three stay as set below.
  const Case cases[] = {
      {0, kFirstHousePrice, 8, 2, true},  // shields are left as they are
      {1, 0, 8, 0, true},
      {2, 0, 8, 0, true},
      {3, 0, 8, 0, true},
      {4, 7, 3, 2, false},
      {6, 7, 3, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.progress);
    // A start during a run changes nothing, so the flag and the wallet are put back before each
    // case.
    tutorial->InTutorial = false;
    shields->Set(2);
    energy->Set(3);
    coins->Set(7);
    FirebaseManager::ClearRecordedEvents();
    // Any level but 1 would do: a run sets it back to 1, and a refused start must leave the 3.
    PlayerDataController::SetNowLevel(3);
    PlayerDataController::SetTutorialProgress(c.progress);
    EXPECT_EQ(tutorial->HasTutorialCheck(), c.runs);

    tutorial->StartTutorial();
    EXPECT_EQ(tutorial->InTutorial, c.runs) << "set before StartTutorial returns";
    EXPECT_EQ(PlayerDataController::CoinCount(), c.coins);
    EXPECT_EQ(PlayerDataController::EnergyCount(), c.energy);
    EXPECT_EQ(PlayerDataController::ShieldCount(), c.shields);
    EXPECT_EQ(PlayerDataController::NowLevel(), c.runs ? 1 : 3);
    EXPECT_EQ(LoggedSteps(), c.runs ? Steps{"Tutorial_Start"} : Steps{});
    if (c.runs) {
      EXPECT_TRUE(PlayerDataController::LandDatas()->empty());
    }
    runtime.StepFrames(2);
    // The case with progress 3 leads to the reward alert, which must not carry over into the next
    // case.
    AlertPopup::ClearPending();
    engine::Destroy(*tutorial);
    runtime.StepFrames(1);
    // A fresh scene for the next case, as a restart gives.
    tutorial =
        &root->CreateChild("Tutorial" + std::to_string(c.progress)).AddComponent<TutorialManager>();
    tutorial->m_tutorialUI = overlay;
    AlertPopup::ClearPending();
  }
}

// The match is exact and case-sensitive: "b" and an empty group both play variant A.
TEST_F(TutorialRunTest, OnlyTheTestGroupBPlaysVariantB) {
  const std::pair<const char*, bool> cases[] = {
      {"B", false}, {"A", true}, {"", true}, {"b", true}, {"C", true}};
  for (const auto& [group, variantA] : cases) {
    PlayerDataController::SetTutorialType(group);
    EXPECT_EQ(TutorialManager::IsATesting(), variantA) << '"' << group << '"';
  }
}

TEST_F(TutorialRunTest, ASecondStartDuringTheRunChangesNeitherTheWalletNorTheRun) {
  PlayerDataController::SetTutorialProgress(0);
  tutorial->StartTutorial();
  // Had the second start set up the wallet again, the coins would be back at the first house's
  // price.
  coins->Set(123);
  tutorial->StartTutorial();
  EXPECT_EQ(PlayerDataController::CoinCount(), 123);
  EXPECT_EQ(LoggedSteps(), (Steps{"Tutorial_Start"}));
}

TEST_F(TutorialRunTest, FromProgressThreeTheRewardAlertOpensAtOnceWithTheOverlayHidden) {
  StartAtTheRewardAlert();
  EXPECT_TRUE(tutorial->InTutorial);
  EXPECT_EQ(LoggedSteps(), (Steps{"Tutorial_Start"}));
  EXPECT_FALSE(overlay->IsOpen()) << "hidden once the alert is up, so its button can be pressed";
  EXPECT_EQ(Alert()->_titleText->GetText(), "^text_congrats");
  EXPECT_TRUE(Sent().empty()) << "nothing goes to the server before the button";
}

TEST_F(TutorialRunTest, TheRewardButtonCreatesThePlayerOnceAndTheServersRecordReplacesTheRewards) {
  StartAtTheRewardAlert();
  PressTheRewardButton();
  PressTheRewardButton();  // the box is still closing
  ASSERT_EQ(Sent(), (Steps{"POST /player"})) << "one press, one account";
  EXPECT_TRUE(controller->IsLoading());
  EXPECT_EQ(PlayerDataController::CoinCount(), 1000000) << "the rewards rise at once";
  // The start set energy to 8 and the reward adds 50, so 58 is shown until the server's record
  // arrives.
  EXPECT_EQ(PlayerDataController::EnergyCount(), 8 + 50);

  fake->Reply(0, 200, CreatedPlayer("Guest-1", "pop_portrait_01"));
  ASSERT_TRUE(runtime.RunUntil([this] { return fake->Count() == 2; }));
  EXPECT_EQ(Sent(), (Steps{"POST /player", "PUT /player"}));
  EXPECT_EQ(fake->Request(1).body, R"({"name":"Robin","iconName":"pop_portrait_03"})");
  EXPECT_TRUE(tutorial->InTutorial) << "until the name is in";
  // Between the two answers the account exists under the server's name, so the debt is recorded
  // until the PUT succeeds.
  EXPECT_TRUE(PlayerDataController::NameChangeOwed());

  fake->Reply(1, 200, CreatedPlayer("Robin", "pop_portrait_03"));
  ASSERT_TRUE(runtime.RunUntil([this] { return !tutorial->InTutorial; }));
  // Progress 4 is stored only at the very end; it is the first value at which a start is refused.
  EXPECT_EQ(PlayerDataController::TutorialProgress(), 4);
  EXPECT_FALSE(PlayerDataController::NameChangeOwed());
  EXPECT_EQ(PlayerDataController::CoinCount(), 1000000);
  EXPECT_EQ(PlayerDataController::EnergyCount(), 50) << "the server's balance, not 58";
  EXPECT_EQ(PlayerDataController::StarCount(), 1);
  EXPECT_EQ(PlayerDataController::FirebaseUID().value_or(""), "uid-new");
  EXPECT_EQ(LoggedSteps(), (Steps{"Tutorial_Start", "Created_Account"}));
  EXPECT_TRUE(swipe->CanTrigger);
  EXPECT_NE(std::find(calls.begin(), calls.end(), "Resume 2"), calls.end());
  EXPECT_TRUE(runtime.RunUntil([this] { return !controller->IsLoading(); }));
  tutorial->StartTutorial();
  EXPECT_FALSE(tutorial->InTutorial) << "a done tutorial never starts again";
}

TEST_F(TutorialRunTest, AFailedCreationOrRenameOpensTheQuitAlertAndRetriesNothing) {
  for (const bool failRename : {false, true}) {
    SCOPED_TRACE(failRename ? "rename" : "creation");
    StartAtTheRewardAlert();
    // The second round begins with the first round's POST still in the list. Base is then 1, so
    // its own POST is request 1 and its PUT request 2.
    const size_t base = fake->Count();
    PressTheRewardButton();
    if (failRename) {
      fake->Reply(base, 200, CreatedPlayer("Guest-1", "pop_portrait_01"));
      ASSERT_TRUE(runtime.RunUntil([&] { return fake->Count() == base + 2; }));
      fake->Reply(base + 1, 500, R"({"error":"no"})");
    } else {
      fake->Reply(base, 500, R"({"error":"no"})");
    }
    ExpectTheQuitAlert();
    // Three more seconds give a repeated request time to show up in the count.
    runtime.Step(3000);
    EXPECT_EQ(fake->Count(), base + (failRename ? 2 : 1)) << "no request is sent again";
    EXPECT_TRUE(tutorial->InTutorial);
    EXPECT_EQ(PlayerDataController::TutorialProgress(), 3);
    // After a failed creation there is no account to rename, so nothing is owed.
    EXPECT_EQ(PlayerDataController::NameChangeOwed(), failRename)
        << "an account without its name gets it at the next sign-in";
    EXPECT_TRUE(controller->IsLoading()) << "the loading overlay stays under the alert";

    // The next start of the same device.
    Alert()->OnButtonPressed();
    runtime.StepFrames(40);
    AlertPopup::ClearPending();
    engine::Destroy(*tutorial);
    runtime.StepFrames(1);
    tutorial = &root->CreateChild(failRename ? "Again2" : "Again1").AddComponent<TutorialManager>();
    tutorial->m_tutorialUI = overlay;
    // The flag is set on PlayerDataController, not on the manager, so replacing the manager does
    // not clear it.
    PlayerDataController::SetNameChangeOwed(false);
  }
}

}  // namespace
}  // namespace game
