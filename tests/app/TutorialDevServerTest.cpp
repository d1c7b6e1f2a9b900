#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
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

// The first two parts as the player taps through them; the whole tutorial is in the play
// scripts beside these tests, for any run that starts with it.
constexpr const char* kFirstBuilding =
    "tap-step CreateFirstBuilding Step2\n"                    // the build-list button
    "tap-step CreateFirstBuilding Step3\n";                   // land 3's entry: the first house
constexpr const char* kName = "tap-step NameChange Step3\n";  // the name dialog's confirm

std::string PlayFile(const std::string& name) {
  std::ifstream file(fs::path(QM_PLAY_SCRIPTS_DIR) / name);
  std::stringstream text;
  text << file.rdbuf();
  EXPECT_FALSE(text.str().empty()) << name;
  return text.str();
}

class TutorialDevServerTest : public app::testing::GameRunFixture {
 protected:
  // A whole tutorial keeps to the wall clock for minutes: its spins, shows and pauses.
  TutorialDevServerTest() : GameRunFixture("qm-tutorial") { timeLimitSeconds = 600; }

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
    SetRemoteConfig({{"login_menu_type", "B"}});
  }

  storage::KeyValueStore Device() const {
    return storage::KeyValueStore::Open(DataDir() / storage::KeyValueStore::kFileName);
  }
  // A device that never stored it reads 0, as the game does.
  int StoredProgress() const { return Device().GetInt("Tutorial", 0); }

  static std::vector<std::string> GameRequests(const std::vector<std::string>& requests) {
    std::vector<std::string> game;
    for (const std::string& line : requests)
      if (line.find(" /api/v1/") != std::string::npos)
        game.push_back(line);
    return game;
  }
  // The game-server requests (below /api/v1) since the journal was last emptied, oldest first.
  std::vector<std::string> GameRequests() const {
    return GameRequests(record.TakeRequestsInOrder());
  }

  // The tutorial steps logged since the events were last taken, in order, without the
  // variant's parameter name.
  std::vector<std::string> TutorialSteps() const {
    std::vector<std::string> steps;
    for (const std::string& line : record.TakeEvents())
      if (line.rfind("tutorial_step ", 0) == 0)
        steps.push_back(line.substr(line.find('=') + 1));
    return steps;
  }

  std::string PlayerUid() const {
    return Json::parse(ReadText(DataDir() / "identity-session.json")).at("account").at("uid");
  }
  void ExpectServerBalances(const std::string& playerUid) {
    const Json player = Admin("player", {{"uid", playerUid}});
    EXPECT_EQ(player.value("coinCount", int64_t{0}), 1000000);
    EXPECT_EQ(player.value("energyCount", 0), 50);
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
    EXPECT_EQ(TutorialSteps(), std::vector<std::string>{});
  }

  RunRecord record{server};
};

// What a new guest's sign-in asks the game server, and nothing more, comes before the POST
// that creates the player.
const std::vector<std::string> kSignInRequests = {
    "GET /api/v1/activities/current 404", "GET /api/v1/player 404", "GET /api/v1/system/info 200",
    "POST /api/v1/batch 200"};

struct WholeRun {
  const char* name;
  // The remote configuration's test group; none leaves the devserver's own.
  const char* group;
  bool extraSteps;
  const char* playFile;
  const char* record;
};

class TutorialWholeRunTest : public TutorialDevServerTest,
                             public ::testing::WithParamInterface<WholeRun> {};

// From a fresh data directory to normal play through the marked controls only: nothing but the
// sign-in asks the game server anything before the reward alert's POST, the PUT follows it, and
// the game shows the balances of the player the server made. The next start is an existing
// player's.
TEST_P(TutorialWholeRunTest, ANewGuestPlaysTheWholeTutorialAndLandsOnTheServersPlayer) {
  const WholeRun& c = GetParam();
  if (c.extraSteps)
    UseExtraSteps();
  if (c.group != nullptr)
    SetRemoteConfig({{"tutorial_type", c.group}});
  const auto before = RunRecord::ReadStore(DataDir());
  ASSERT_EQ(Play(PlayFile(c.playFile) + "frames 30\nwait-delivered\n"), 0) << m_log;
  const auto writes = RunRecord::StoreWrites(before, RunRecord::ReadStore(DataDir()));
  EXPECT_EQ(StoredProgress(), 4);

  const std::vector<std::string> requests = record.TakeRequestsInOrder();
  const std::vector<std::string> game = GameRequests(requests);
  const auto post = std::find(game.begin(), game.end(), "POST /api/v1/player 200");
  ASSERT_NE(post, game.end()) << ::testing::PrintToString(game);
  std::vector<std::string> signIn(game.begin(), post);
  std::sort(signIn.begin(), signIn.end());
  EXPECT_EQ(signIn, kSignInRequests) << "no game request before the player exists";
  ASSERT_NE(post + 1, game.end());
  EXPECT_EQ(*(post + 1), "PUT /api/v1/player 200");
  EXPECT_EQ(std::count(game.begin(), game.end(), "POST /api/v1/player 200"), 1);
  RunRecord::ExpectRecord(c.record, record.Record(m_log, writes, requests));

  const std::string uid = PlayerUid();
  ExpectServerBalances(uid);
  ExpectNoTutorialAtTheNextStart(uid);
}

INSTANTIATE_TEST_SUITE_P(
    Variants, TutorialWholeRunTest,
    ::testing::Values(
        // What the devserver hands a new guest: variant A, no notes.
        WholeRun{"DevServersGroup", nullptr, false, "tutorial.play", "new_guest_tutorial"},
        // Variant A on a server that asks for the notes: dialogs that play out by themselves
        // and log nothing, so the record is the same.
        WholeRun{"GroupAWithNotes", "A", true, "tutorial.play", "new_guest_tutorial"},
        // Variant B on a server that asks for the notes: alerts with a button to press.
        WholeRun{"GroupBWithNotes", "B", true, "tutorial-b-notes.play",
                 "new_guest_tutorial_b_notes"}),
    [](const auto& info) { return std::string(info.param.name); });

struct RestartCase {
  const char* name;
  // Played before the restart; the game is closed where it ends.
  std::string beforeRestart;
  int storedProgress;
  // The start after the restart, from the step the tutorial must resume at.
  std::string afterRestart;
  // The tutorial steps that start logs, in order.
  std::vector<std::string> stepsAfter;
  int progressAfter;
};

class TutorialRestartTest : public TutorialDevServerTest,
                            public ::testing::WithParamInterface<RestartCase> {};

// A part cut short by closing the game is played again from its start, with the wallet its
// start sets; a finished part is not played again.
TEST_P(TutorialRestartTest, TheTutorialResumesAtThePartTheStoredProgressNames) {
  const RestartCase& c = GetParam();
  ASSERT_EQ(Play("wait-scene Game\n" + c.beforeRestart + "wait-delivered\n"), 0) << m_log;
  EXPECT_EQ(StoredProgress(), c.storedProgress);
  record.TakeEvents();
  ASSERT_EQ(Play("wait-scene Game\n" + c.afterRestart + "wait-delivered\n"), 0) << m_log;
  EXPECT_EQ(TutorialSteps(), c.stepsAfter);
  EXPECT_EQ(StoredProgress(), c.progressAfter);
  EXPECT_EQ(GameRequests().size(), kSignInRequests.size() * 2) << "only the two sign-ins";
}

constexpr const char* kNameDialog = "wait-object NameChangePopup/Box/ConfirmButton\n";

INSTANTIATE_TEST_SUITE_P(
    Parts, TutorialRestartTest,
    ::testing::Values(
        // The build list open, the house not yet built: the first part again, with the house's
        // price to spend.
        RestartCase{
            "FirstBuilding",
            "tap-step CreateFirstBuilding Step2\nframes 30\n",
            0,
            "wait-text TopUIPanel/Coins/Amount 15,000\n" + std::string(kFirstBuilding) +
                kNameDialog,
            {"Tutorial_Start", "Show_Build_List", "Built_First_Building", "Clicked_Name_Edit"},
            1},
        // The house built, the name dialog open: the name part again, on coins 0 and energy 8.
        RestartCase{"Name",
                    std::string(kFirstBuilding) + kNameDialog,
                    1,
                    std::string(kNameDialog) +
                        "wait-text TopUIPanel/Coins/Amount 0\n"
                        "wait-text TopUIPanel/SecondRow/Energy/Amount 8\n" +
                        kName + "tap-step SlotMachine Step1\nframes 30\n",
                    {"Tutorial_Start", "Clicked_Name_Edit", "Changed_Name", "Clicked_Slot_Tab"},
                    2},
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
                    "wait-text SlotPage/Controls/TopNav/Coins/Amount 0\n"
                    "tap-step SlotMachine Step2\n"
                    "frames 30\n",
                    {"Tutorial_Start", "Clicked_Slot_Tab", "Spin_1"},
                    2}),
    [](const auto& info) { return std::string(info.param.name); });

// Stored progress 3 (the slot part done, the account not created): the reward alert at once.
// Its button pressed twice while it closes creates one player, whose balances the game then
// shows. From then on the device's player is the server's for good: a start whose read of the
// player times out fails the sign-in instead of starting the tutorial again, and the start
// after it finds the player.
TEST_F(TutorialDevServerTest, AfterTheSlotPartTheRewardAlertCreatesOnePlayerForGood) {
  SetRemoteConfig({{"tutorial_type", "B"}});
  // This start's tutorial begins too: its steps are sent before the next start.
  ASSERT_EQ(Play("wait-scene Game\nframes 30\nwait-delivered\n"), 0) << m_log;
  storage::KeyValueStore device = Device();
  ASSERT_TRUE(device.SetInt("Tutorial", 3) && device.Save());
  record.TakeRequestsInOrder();
  record.TakeEvents();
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
  EXPECT_EQ(TutorialSteps(), (std::vector<std::string>{"Tutorial_Start", "Created_Account"}));
  const std::vector<std::string> game = GameRequests();
  EXPECT_EQ(std::count(game.begin(), game.end(), "POST /api/v1/player 200"), 1)
      << ::testing::PrintToString(game);
  EXPECT_EQ(std::count(game.begin(), game.end(), "PUT /api/v1/player 200"), 1);
  const std::string uid = PlayerUid();
  ExpectServerBalances(uid);

  server.AddFault(
      {{"route", "/api/v1/player"}, {"method", "GET"}, {"delayMs", 4000}, {"count", 1}});
  ASSERT_EQ(Play("wait-scene Home\n"
                 "wait-object Buttons/StartButton\n"
                 "frames 30\n"
                 "wait-delivered\n",
                 "en_US.UTF-8", {{"network", {{"timeoutSeconds", 2}}}}),
            0)
      << m_log;
  EXPECT_NE(m_log.find("the player's record could not be read"), std::string::npos) << m_log;
  EXPECT_EQ(m_log.find("scene \"Game\" loaded"), std::string::npos) << m_log;
  EXPECT_EQ(StoredProgress(), 4);
  EXPECT_EQ(TutorialSteps(), std::vector<std::string>{});
  ExpectNoTutorialAtTheNextStart(uid);
}

// While a hint points at one control, a tap on another does nothing and the back key closes
// nothing: a tap that reached the slot tab would leave the map and its build-list button, one
// that reached the slot page's way back would leave the spin button, and a back key that
// closed the name dialog would leave its confirm button; each next step would then wait for
// good.
TEST_F(TutorialDevServerTest, TapsBesideThePointedControlAndTheBackKeyDoNothing) {
  timeLimitSeconds = 120;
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
  EXPECT_EQ(GameRequests().size(), kSignInRequests.size()) << "nothing sent in the tutorial";
}

}  // namespace
