#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/storage/KeyValueStore.h"
#include "tests/app/GameRunFixture.h"
#include "tests/app/RunRecord.h"

// A new guest's first-run tutorial played through against a devserver of its own, by taps on
// the controls the tutorial points at and nothing else: the first house, the name, eighteen
// scripted spins with two attacks and a raid, and the reward alert whose button creates the
// player on the server. Restarts in the middle of each part resume where the stored progress
// says.
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using app::testing::RunRecord;

// The tutorial's parts as the player taps through them. Variant B speaks through hint lines;
// with the extra steps its notes before the first attack and the raid are alerts.
constexpr const char* kFirstBuilding =
    "tap-step CreateFirstBuilding Step2\n"                    // the build-list button
    "tap-step CreateFirstBuilding Step3\n";                   // land 3's entry: the first house
constexpr const char* kName = "tap-step NameChange Step3\n";  // the name dialog's confirm

std::string SlotPart(bool extraSteps) {
  const auto spins = [](int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
      text += "tap-step SlotMachine Step2\n";
    return text;
  };
  const std::string note = extraSteps ? "tap-step SlotMachine Step7\n" : "";
  return "tap-step SlotMachine Step1\n" +  // the slot tab
         spins(4) +                        // coins, then the first attack
         note +
         "tap-step SlotMachine Step3\n"    // the house of the first target
         "tap-step SlotMachine Step4\n" +  // back to the slot
         spins(7) +                        // to the second attack
         "tap-step SlotMachine Step5\n"
         "tap-step SlotMachine Step4\n" +
         spins(3) +  // to the raid
         note +
         "tap-step SlotMachine Step5\n"  // three digs
         "tap-step SlotMachine Step3\n"
         "tap-step SlotMachine Step6\n"
         "tap-step SlotMachine Step4\n" +
         spins(4);
}

// The reward alert's button, then normal play on the server's balances.
constexpr const char* kEnd =
    "tap-step SlotMachine Step7\n"
    "wait-gone AlertPopup/Box\n"
    "wait-text SlotPage/Controls/TopNav/Coins/Amount 1,000,000\n"
    "wait-text SlotPage/Controls/TopNav/Energy/Count 50\n";

class TutorialDevServerTest : public app::testing::GameRunFixture {
 protected:
  // A whole tutorial keeps to the wall clock for minutes: its spins, shows and pauses.
  TutorialDevServerTest() : GameRunFixture("qm-tutorial") { timeLimitSeconds = 600; }

  void SetUp() override {
    GameRunFixture::SetUp();
    SetRemoteConfig({{"tutorial_type", "B"}});
  }

  void SetRemoteConfig(const Json& values) {
    auto reply = server.Admin().Send("PUT", "/admin/remote-config", values.dump(),
                                     {"Content-Type: application/json"});
    ASSERT_EQ(reply.status, 200) << reply.body;
  }
  // The server's system parameter that adds the notes before the first attack and the raid.
  void UseExtraSteps() {
    Json rules = {{"systemParameters",
                   {{"IAPEnable", 1},
                    {"MultiCityEnable", 1},
                    {"FriendEnable", 1},
                    {"ExtraStepInTutorial", 1}}}};
    std::ofstream(server.DataDir() / "game-rules.json") << rules.dump();
    server.Restart();
    SetRemoteConfig({{"tutorial_type", "B"}, {"login_menu_type", "B"}});
  }

  storage::KeyValueStore Device() const {
    return storage::KeyValueStore::Open(DataDir() / storage::KeyValueStore::kFileName);
  }
  int StoredProgress() const { return Device().GetInt("Tutorial", -1); }

  // The game-server requests (below /api/v1) of the runs since the journal was last emptied,
  // oldest first.
  std::vector<std::string> GameRequests() const {
    std::vector<std::string> game;
    for (const std::string& line : record.TakeRequestsInOrder())
      if (line.find(" /api/v1/") != std::string::npos)
        game.push_back(line);
    return game;
  }

  // The next start of the player `uid` signs in to normal play: no tutorial step is logged.
  // Today's reward signed and the starter offer bought, so no opening pop-up stands over the
  // tab bar.
  void ExpectNoTutorialAtTheNextStart(const std::string& playerUid) {
    const Json minted =
        Json::parse(server.Admin()
                        .Send("POST", "/admin/identity/token",
                              Json{{"uid", playerUid}, {"expiresInSec", 600}}.dump(),
                              {"Content-Type: application/json"})
                        .body);
    idToken = minted.at("idToken");
    ASSERT_EQ(Api("POST", "/daily/sign").status, 200);
    storage::KeyValueStore device = Device();
    ASSERT_TRUE(device.SetInt("StarterKitCount", 1) && device.Save());
    record.TakeEvents();
    ASSERT_EQ(Play("wait-scene Game\nframes 120\nwait-delivered\n"), 0) << m_log;
    EXPECT_EQ(StoredProgress(), 4);
    for (const std::string& line : record.TakeEvents())
      EXPECT_EQ(line.find("tutorial_step"), std::string::npos) << line;
  }

  RunRecord record{server};
};

// What a new guest's sign-in asks the game server, and nothing more, comes before the POST
// that creates the player.
const std::vector<std::string> kSignInRequests = {
    "GET /api/v1/activities/current 404", "GET /api/v1/player 404", "GET /api/v1/system/info 200",
    "POST /api/v1/batch 200"};

// From a fresh data directory to normal play through the marked controls only; the next start
// is an existing player's, and a sign-in that times out then never brings the tutorial back.
TEST_F(TutorialDevServerTest, DISABLED_ANewGuestPlaysTheWholeTutorialAndLandsOnTheServersPlayer) {
  UseExtraSteps();
  const auto before = RunRecord::ReadStore(DataDir());
  ASSERT_EQ(Play(std::string("wait-scene Game\n") + kFirstBuilding + kName + SlotPart(true) + kEnd +
                 "frames 30\nwait-delivered\n"),
            0)
      << m_log;
  const auto writes = RunRecord::StoreWrites(before, RunRecord::ReadStore(DataDir()));
  EXPECT_EQ(StoredProgress(), 4);

  // Checked before the record takes the journal.
  std::vector<std::string> game = GameRequests();
  const auto post = std::find(game.begin(), game.end(), "POST /api/v1/player 200");
  ASSERT_NE(post, game.end()) << ::testing::PrintToString(game);
  std::vector<std::string> signIn(game.begin(), post);
  std::sort(signIn.begin(), signIn.end());
  EXPECT_EQ(signIn, kSignInRequests) << "no game request before the player exists";
  ASSERT_NE(post + 1, game.end());
  EXPECT_EQ(*(post + 1), "PUT /api/v1/player 200");
  EXPECT_EQ(std::count(game.begin(), game.end(), "POST /api/v1/player 200"), 1);
  RunRecord::ExpectRecord("new_guest_tutorial", record.Record(m_log, writes));

  const std::string uid =
      Json::parse(ReadText(DataDir() / "identity-session.json")).at("account").at("uid");
  const Json player = Admin("player", {{"uid", uid}});
  EXPECT_EQ(player.value("coinCount", int64_t{0}), 1000000);
  EXPECT_EQ(player.value("energyCount", 0), 50);

  ExpectNoTutorialAtTheNextStart(uid);
}

struct RestartCase {
  const char* name;
  // Played before the restart; the game is closed where it ends.
  std::string beforeRestart;
  int storedProgress;
  // The start after the restart, from the step the tutorial must resume at.
  std::string afterRestart;
  int progressAfter;
};

class TutorialRestartTest : public TutorialDevServerTest,
                            public ::testing::WithParamInterface<RestartCase> {};

// A part cut short by closing the game is played again from its start; a finished part is not.
TEST_P(TutorialRestartTest, DISABLED_TheTutorialResumesAtThePartTheStoredProgressNames) {
  const RestartCase& c = GetParam();
  ASSERT_EQ(Play("wait-scene Game\n" + c.beforeRestart), 0) << m_log;
  EXPECT_EQ(StoredProgress(), c.storedProgress);
  ASSERT_EQ(Play("wait-scene Game\n" + c.afterRestart), 0) << m_log;
  EXPECT_EQ(StoredProgress(), c.progressAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Parts, TutorialRestartTest,
    ::testing::Values(
        // The build list open, the house not yet built: the first part again, with the house's
        // price to spend.
        RestartCase{"FirstBuilding", "tap-step CreateFirstBuilding Step2\nframes 30\n", 0,
                    std::string(kFirstBuilding) + "wait-object NameChangePopup/Box/ConfirmButton\n",
                    1},
        // The house built, the name dialog open: the name part again.
        RestartCase{"Name",
                    std::string(kFirstBuilding) + "wait-object NameChangePopup/Box/ConfirmButton\n",
                    1, std::string(kName) + "tap-step SlotMachine Step1\nframes 30\n", 2},
        // Three spins in: the slot part again from the slot tab, on coins 0 and energy 8.
        RestartCase{"Slot",
                    std::string(kFirstBuilding) + kName +
                        "tap-step SlotMachine Step1\n"
                        "tap-step SlotMachine Step2\n"
                        "tap-step SlotMachine Step2\n"
                        "tap-step SlotMachine Step2\n"
                        "frames 30\n",
                    2,
                    "tap-step SlotMachine Step1\n"
                    "wait-text SlotPage/Controls/TopNav/Energy/Count 8\n"
                    "wait-text SlotPage/Controls/TopNav/Coins/Amount 0\n",
                    2}),
    [](const auto& info) { return std::string(info.param.name); });

// Stored progress 3 (the slot part done, the account not created): the reward alert at once.
// Its button pressed twice while it closes creates one player, whose balances the game then
// shows, and the next start finds the player without a tutorial.
TEST_F(TutorialDevServerTest, AfterTheSlotPartTheRewardAlertCreatesOnePlayerForGood) {
  ASSERT_EQ(Play("wait-scene Game\nframes 30\n"), 0) << m_log;
  storage::KeyValueStore device = Device();
  ASSERT_TRUE(device.SetInt("Tutorial", 3) && device.Save());
  record.TakeRequestsInOrder();
  ASSERT_EQ(Play("wait-scene Game\n"
                 "tap-step SlotMachine Step7\n"
                 "tap-at 180 176\n"  // the same button again, as it closes
                 "wait-gone AlertPopup/Box\n"
                 "tap TabBar/Slot\n"
                 "wait-text SlotPage/Controls/TopNav/Coins/Amount 1,000,000\n"
                 "wait-text SlotPage/Controls/TopNav/Energy/Count 50\n"
                 "frames 30\n"
                 "wait-delivered\n"),
            0)
      << m_log;
  EXPECT_EQ(StoredProgress(), 4);
  const std::vector<std::string> game = GameRequests();
  EXPECT_EQ(std::count(game.begin(), game.end(), "POST /api/v1/player 200"), 1)
      << ::testing::PrintToString(game);
  EXPECT_EQ(std::count(game.begin(), game.end(), "PUT /api/v1/player 200"), 1);
  const std::string uid =
      Json::parse(ReadText(DataDir() / "identity-session.json")).at("account").at("uid");
  const Json player = Admin("player", {{"uid", uid}});
  EXPECT_EQ(player.value("coinCount", int64_t{0}), 1000000);
  EXPECT_EQ(player.value("energyCount", 0), 50);
  ExpectNoTutorialAtTheNextStart(uid);
}

// While a hint points at one control, a tap on another does nothing and the back key closes
// nothing: a tap that reached the slot tab would leave the map and its build-list button, one
// that reached the slot page's way back would leave the spin button, and a back key that
// closed the name dialog would leave its confirm button; each next step would then wait for
// good.
TEST_F(TutorialDevServerTest, DISABLED_TapsBesideThePointedControlAndTheBackKeyDoNothing) {
  ASSERT_EQ(Play("wait-scene Game\n"
                 "tap-step CreateFirstBuilding Step2\n"
                 "frames 30\n"
                 "tap-at 252 30\n"  // the slot tab, under the cover
                 "back\n"
                 "frames 30\n"
                 "tap-step CreateFirstBuilding Step3\n"
                 "wait-object NameChangePopup/Box/ConfirmButton\n"
                 "back\n"
                 "frames 60\n"
                 "wait-object NameChangePopup/Box/ConfirmButton\n" +
                 std::string(kName) +
                 "tap-step SlotMachine Step1\n"
                 "frames 30\n"
                 "tap-at 40 610\n"  // the slot page's way back to the map
                 "back\n"
                 "frames 30\n"
                 "tap-step SlotMachine Step2\n"
                 "frames 30\n"),
            0)
      << m_log;
  EXPECT_EQ(StoredProgress(), 2);
  EXPECT_TRUE(GameRequests().size() == kSignInRequests.size()) << "nothing sent in the tutorial";
}

}  // namespace
