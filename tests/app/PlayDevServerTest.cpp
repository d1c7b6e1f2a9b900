#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sqlite3.h>
#include <nlohmann/json.hpp>

#include "platform/storage/KeyValueStore.h"
#include "tests/app/RunRecord.h"
#include "tests/devserver/DevServerProcess.h"

// Whole runs of the game executable, headless, each a fresh process, against a devserver of
// their own over TLS with the pinned key. What each road sent is compared, normalised, with
// a checked-in record: the analytics events in the collector's order and the scenes loaded.
namespace {

namespace fs = std::filesystem;
using devserver::testing::DevServerProcess;

std::string ReadText(const fs::path& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// A run that has not done its script by then has hung: far above what a loaded machine needs.
constexpr int kTimeLimitSeconds = 120;

class PlayDevServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    work = fs::temp_directory_path() /
           ("qm-play-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(work);
    fs::create_directories(work);
  }
  void TearDown() override { fs::remove_all(work); }

  void SetRemoteConfig(const nlohmann::json& values) {
    auto reply = server.Admin().Send("PUT", "/admin/remote-config", values.dump(),
                                     {"Content-Type: application/json"});
    ASSERT_EQ(reply.status, 200) << reply.body;
  }

  // One start of the game on the test's data directory, played by `script` (its steps wait for
  // what they need, so a loaded machine only makes the run longer); its log goes to run-N.log
  // and its last frame to run-N.png.
  struct Run {
    int status = -1;
    std::string log;
    fs::path screenshot;
    // "+key" for a key the run added, "-key" for one it removed (changed values are left out:
    // some hold times).
    std::vector<std::string> storeWrites;
  };
  Run Start(const std::string& script, const std::string& language = "en_US.UTF-8",
            const nlohmann::json& settings = {}) {
    nlohmann::json overlay = server.Overlay();
    if (!settings.is_null())
      overlay.merge_patch(settings);
    const fs::path overlayFile = work / "overlay.json";
    std::ofstream(overlayFile) << overlay.dump();
    Run run;
    ++m_runs;
    const std::string name = "run-" + std::to_string(m_runs);
    run.screenshot = work / (name + ".png");
    const fs::path scriptFile = work / (name + ".script");
    std::ofstream(scriptFile) << script;
    const fs::path logFile = work / (name + ".log");
    const std::string command =
        "LANG=" + language + " LC_ALL=" + language + " \"" + std::string(QM_QUILLMERE) +
        "\" --headless --script \"" + scriptFile.string() + "\" --time-limit " +
        std::to_string(kTimeLimitSeconds) + " --content \"" + QM_CONTENT_DIR + "\" --settings \"" +
        overlayFile.string() + "\" --data-dir \"" + (work / "data").string() +
        "\" --screenshot \"" + run.screenshot.string() + "\" > \"" + logFile.string() + "\" 2>&1";
    const std::map<std::string, std::string> before = ReadStore();
    run.status = std::system(command.c_str());
    run.log = ReadText(logFile);
    run.storeWrites = StoreWrites(before, ReadStore());
    return run;
  }

  std::vector<std::string> TakeEvents() { return m_record.TakeEvents(); }
  static std::vector<std::string> Scenes(const std::string& log) {
    return app::testing::RunRecord::Scenes(log);
  }
  std::vector<std::string> TakeRequests() { return m_record.TakeRequests(); }
  std::map<std::string, std::string> ReadStore() {
    return app::testing::RunRecord::ReadStore(work / "data");
  }
  static std::vector<std::string> StoreWrites(const std::map<std::string, std::string>& before,
                                              const std::map<std::string, std::string>& after) {
    return app::testing::RunRecord::StoreWrites(before, after);
  }
  // The record of a run as the checked-in file holds it.
  std::string Record(const Run& run) { return m_record.Record(run.log, run.storeWrites); }
  static void ExpectRecord(const std::string& name, const std::string& actual) {
    app::testing::RunRecord::ExpectRecord(name, actual);
  }

  void KeepScreenshot(const Run& run, const std::string& name) {
    const fs::path out = fs::path(QM_SCREENSHOT_DIR) / (name + ".png");
    fs::create_directories(out.parent_path());
    fs::copy_file(run.screenshot, out, fs::copy_options::overwrite_existing);
  }

  // The server's player for the guest of the last run (the tutorial that would make it is a
  // later part of the game), with today's reward signed and the starter offer bought, so no
  // opening pop-up stands in front of the map; returns its uid.
  std::string CreateServerPlayer() {
    const nlohmann::json session =
        nlohmann::json::parse(ReadText(work / "data" / "identity-session.json"));
    const std::string uid = session.at("account").at("uid");
    const nlohmann::json minted =
        nlohmann::json::parse(server.Admin()
                                  .Send("POST", "/admin/identity/token",
                                        nlohmann::json{{"uid", uid}, {"expiresInSec", 600}}.dump(),
                                        {"Content-Type: application/json"})
                                  .body);
    const std::string token = minted.at("idToken");
    auto created = server.Client().Send("POST", "/api/v1/player", "", {"id-token: " + token});
    EXPECT_EQ(created.status, 200) << created.body;
    auto daily = server.Client().Send("POST", "/api/v1/daily/sign", "", {"id-token: " + token});
    EXPECT_EQ(daily.status, 200) << daily.body;
    storage::KeyValueStore device =
        storage::KeyValueStore::Open(work / "data" / storage::KeyValueStore::kFileName);
    EXPECT_TRUE(device.SetInt("StarterKitCount", 1) && device.Save());
    return uid;
  }

  nlohmann::json GameAdmin(const std::string& action, const nlohmann::json& body) {
    auto reply = server.Admin().Send("POST", "/admin/game/" + action, body.dump(),
                                     {"Content-Type: application/json"});
    EXPECT_EQ(reply.status, 200) << action << ": " << reply.body;
    return nlohmann::json::parse(reply.body, nullptr, false);
  }

  // How many requests to `path` the game port answered with `status` (the journal is kept).
  int Answered(const std::string& path, int status) {
    auto reply = server.Admin().Get("/admin/requests");
    const nlohmann::json journal = nlohmann::json::parse(reply.body);
    int count = 0;
    for (const auto& entry : journal["requests"])
      count += entry["path"] == path && entry["status"] == status ? 1 : 0;
    return count;
  }

  DevServerProcess server;
  fs::path work;

 private:
  app::testing::RunRecord m_record{server};
  int m_runs = 0;
};

// A balance as the bars show it: thousands separated by commas.
std::string Grouped(int64_t amount) {
  std::string digits = std::to_string(amount);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
    digits.insert(static_cast<size_t>(at), ",");
  return digits;
}

// Into the play scene, and on until everything it logged has reached the collector.
constexpr const char* kPlayToGame =
    "wait-scene Game\n"
    "frames 30\n"
    "check-labels\n"
    "wait-delivered\n";

TEST_F(PlayDevServerTest, ANewGuestOfGroupBReachesTheGameAndComesBackAsAReturningGuest) {
  SetRemoteConfig({{"login_menu_type", "B"}});
  Run first = Start(kPlayToGame);
  ASSERT_EQ(first.status, 0) << first.log;
  ExpectRecord("new_guest_group_b", Record(first));
  KeepScreenshot(first, "game_en");

  Run second = Start(kPlayToGame, "ja_JP.UTF-8");
  ASSERT_EQ(second.status, 0) << second.log;
  ExpectRecord("returning_guest", Record(second));
  KeepScreenshot(second, "game_jp");
}

TEST_F(PlayDevServerTest, AGroupAGuestTapsStartAndReachesTheGame) {
  Run run = Start(std::string("wait-scene Home\n"
                              "tap Buttons/StartButton\n") +
                  kPlayToGame);
  ASSERT_EQ(run.status, 0) << run.log;
  ExpectRecord("group_a_start_tapped", Record(run));
}

// Through the switch-account box with the emulator's first test user: in, then back in by itself.
TEST_F(PlayDevServerTest, ASocialPlayerSignsInWithTheButtonAndComesBackByItself) {
  const nlohmann::json socialUser = {{"social", {{"unattendedUserId", "1000001"}}}};
  Run first = Start(std::string("wait-scene Home\n"
                                "tap Buttons/SwitchAccountButton\n"
                                "frames 30\n"
                                "check-labels\n"
                                "screenshot " +
                                (work / "switch.png").string() +
                                "\n"
                                "tap FacebookButton\n") +
                        kPlayToGame,
                    "en_US.UTF-8", socialUser);
  ASSERT_EQ(first.status, 0) << first.log;
  ExpectRecord("new_social_player", Record(first));
  first.screenshot = work / "switch.png";
  KeepScreenshot(first, "home_switch_account_en");

  Run second = Start(kPlayToGame, "en_US.UTF-8", socialUser);
  ASSERT_EQ(second.status, 0) << second.log;
  ExpectRecord("returning_social_player", Record(second));
}

// A guest who plays, then signs in with the social network on a later start: the guest's
// account takes the social login, and the next start comes back through it.
TEST_F(PlayDevServerTest, AGuestLinksASocialAccountOnALaterStart) {
  const nlohmann::json socialUser = {{"social", {{"unattendedUserId", "1000002"}}}};
  ASSERT_EQ(Start(std::string("wait-scene Home\ntap Buttons/StartButton\n") + kPlayToGame).status,
            0);
  TakeEvents();
  TakeRequests();
  Run linking = Start(std::string("wait-scene Home\n"
                                  "tap Buttons/SwitchAccountButton\n"
                                  "tap FacebookButton\n") +
                          kPlayToGame,
                      "en_US.UTF-8", socialUser);
  ASSERT_EQ(linking.status, 0) << linking.log;
  ExpectRecord("guest_links_social", Record(linking));

  Run back = Start(kPlayToGame, "en_US.UTF-8", socialUser);
  ASSERT_EQ(back.status, 0) << back.log;
  ExpectRecord("returning_linked_guest", Record(back));
}

// The back key on "Home" closes the open box, and the buttons under it still play.
TEST_F(PlayDevServerTest, TheBackKeyOnHomeClosesTheSwitchAccountBox) {
  Run run = Start(std::string("wait-scene Home\n"
                              "tap Buttons/SwitchAccountButton\n"
                              "wait-object PopupGroup/AlertPopup/Box/CloseButton\n"
                              "frames 20\n"
                              "back\n"
                              "wait-gone PopupGroup/AlertPopup\n"
                              "tap Buttons/StartButton\n") +
                  kPlayToGame);
  ASSERT_EQ(run.status, 0) << run.log;
  ExpectRecord("back_key_on_home", Record(run));
}

TEST_F(PlayDevServerTest, AFailedPlayerReadReturnsToTheButtonsAndKeepsTheStoredPlayer) {
  SetRemoteConfig({{"login_menu_type", "B"}});
  ASSERT_EQ(Start(kPlayToGame).status, 0);
  TakeEvents();
  TakeRequests();
  server.AddFault({{"route", "/api/v1/player"}, {"method", "GET"}, {"status", 500}});
  Run failed = Start(
      "wait-scene Home\n"
      "wait-object Buttons/StartButton\n"
      "frames 30\n"
      "check-labels\n"
      "wait-delivered\n");
  ASSERT_EQ(failed.status, 0) << failed.log;
  ExpectRecord("failed_player_read", Record(failed));
  KeepScreenshot(failed, "home_buttons_after_failure");

  server.Admin().Send("DELETE", "/admin/faults");
  Run again = Start(kPlayToGame);
  ASSERT_EQ(again.status, 0) << again.log;
  // The same player signs in again: the failure reset nothing.
  ExpectRecord("returning_guest", Record(again));
}

TEST_F(PlayDevServerTest, TheVersionGateComparesDottedPartsAndItsNoGoesBackToTheButtons) {
  SetRemoteConfig({{"login_menu_type", "B"}, {"min_version", "1.10"}});
  const std::string shot = (work / "version-dialog.png").string();
  Run outdated = Start(
      "wait-object OptionsPopup/Box/NoButton\n"
      "frames 30\n"
      "check-labels\n"
      "screenshot " +
          shot +
          "\n"
          "tap OptionsPopup/Box/NoButton\n"
          "wait-object Buttons/StartButton\n"
          "frames 30\n"
          "wait-delivered\n",
      "en_US.UTF-8", {{"app", {{"version", "1.9"}}}});
  ASSERT_EQ(outdated.status, 0) << outdated.log;
  ExpectRecord("version_gate_outdated", Record(outdated));
  outdated.screenshot = shot;
  KeepScreenshot(outdated, "home_version_dialog_en");
}

// "Yes" hands the store page to the device's opener: a program started with the address as its
// only argument, here one that writes it down.
TEST_F(PlayDevServerTest, TheVersionGatesYesOpensTheStorePage) {
  SetRemoteConfig({{"login_menu_type", "B"}, {"min_version", "1.10"}});
  const fs::path opener = work / "opener";
  const fs::path opened = work / "opened.txt";
  std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$#:$1\" >> \"" << opened.string() << "\"\n";
  fs::permissions(opener, fs::perms::owner_all);
  Run run = Start(
      "wait-object OptionsPopup/Box/YesButton\n"
      "tap OptionsPopup/Box/YesButton\n"
      "wait-delivered\n",
      "en_US.UTF-8", {{"app", {{"version", "1.9"}, {"urlOpener", opener.string()}}}});
  ASSERT_EQ(run.status, 0) << run.log;
  for (int wait = 0; wait < 100 && !fs::exists(opened); ++wait)
    ::usleep(50 * 1000);  // the opener runs on its own
  EXPECT_EQ(ReadText(opened), "1:https://store.example/apps/details?id=vellum.cask.app\n");
  const auto events = TakeEvents();
  EXPECT_NE(
      std::find(events.begin(), events.end(), "open_game login_step_B=05_[a]_Update_Go_Store"),
      events.end());
}

TEST_F(PlayDevServerTest, ANewerDottedVersionPassesTheGate) {
  SetRemoteConfig({{"login_menu_type", "B"}, {"min_version", "1.9"}});
  Run current = Start(kPlayToGame, "en_US.UTF-8", {{"app", {{"version", "1.10"}}}});
  ASSERT_EQ(current.status, 0) << current.log;
  const auto scenes = Scenes(current.log);
  EXPECT_NE(std::find(scenes.begin(), scenes.end(), "scene \"Game\" loaded"), scenes.end())
      << current.log;
}

TEST_F(PlayDevServerTest, GroupAShowsTheButtonsAfterLoading) {
  constexpr const char* kButtonsShown =
      "wait-object Buttons/StartButton\n"
      "frames 30\n"
      "check-labels\n"
      "wait-delivered\n";
  Run home = Start(kButtonsShown);
  ASSERT_EQ(home.status, 0) << home.log;
  ExpectRecord("group_a_buttons", Record(home));
  KeepScreenshot(home, "home_buttons_en");
  Run japanese = Start(kButtonsShown, "ja_JP.UTF-8");
  KeepScreenshot(japanese, "home_buttons_jp");
  Run loading = Start("frames 8\n");
  KeepScreenshot(loading, "home_loading_en");
}

// Two players on one server: the game plays A, whose spins are lined up to give two attacks and a
// raid on B, the only other player. B's shield holds the first attack and is spent, the second
// knocks a house down a level, the raid digs three lands; B's reports and revenge list show all
// three, and the coins moved add up on both sides.
TEST_F(PlayDevServerTest, TwoPlayersAShieldBlocksTheFirstAttackTheSecondHitsAndARaidDigs) {
  const auto admin = [&](const std::string& action, const nlohmann::json& body) {
    auto reply = server.Admin().Send("POST", "/admin/game/" + action, body.dump(),
                                     {"Content-Type: application/json"});
    EXPECT_EQ(reply.status, 200) << action << ": " << reply.body;
    return nlohmann::json::parse(reply.body, nullptr, false);
  };
  const auto asPlayer = [&](const std::string& idToken, const std::string& method,
                            const std::string& route) {
    auto reply = server.Client().Send(method, "/api/v1" + route, "", {"id-token: " + idToken});
    EXPECT_EQ(reply.status, 200) << method << " " << route << ": " << reply.body;
    return nlohmann::json::parse(reply.body, nullptr, false);
  };
  // No computer players: B is the one player the attack list and the raid can pick.
  admin("reset", {{"seedDefaults", false}});
  SetRemoteConfig({{"login_menu_type", "B"}});

  const auto victim = server.SignUpAnonymous();
  asPlayer(victim.idToken, "POST", "/player");
  nlohmann::json lands = nlohmann::json::array();
  for (int i = 0; i < 5; ++i)
    lands.push_back({{"landId", i}, {"buildingId", i + 1}, {"level", 4}, {"completed", true}});
  admin("set-player", {{"uid", victim.uid}, {"name", "Blake"}, {"shields", 1}, {"lands", lands}});

  // A: the game's own guest, with its player made as the tutorial would, and no open-game
  // pop-up in front of the slot.
  ASSERT_EQ(Start("wait-scene Game\nwait-delivered\n").status, 0);
  const nlohmann::json session =
      nlohmann::json::parse(ReadText(work / "data" / "identity-session.json"));
  const std::string attacker = session.at("account").at("uid");
  const std::string attackerToken =
      nlohmann::json::parse(
          server.Admin()
              .Send("POST", "/admin/identity/token",
                    nlohmann::json{{"uid", attacker}, {"expiresInSec", 600}}.dump(),
                    {"Content-Type: application/json"})
              .body)
          .at("idToken");
  asPlayer(attackerToken, "POST", "/player");
  asPlayer(attackerToken, "POST", "/daily/sign");
  storage::KeyValueStore device =
      storage::KeyValueStore::Open(work / "data" / storage::KeyValueStore::kFileName);
  ASSERT_TRUE(device.SetInt("StarterKitCount", 1) && device.Save());
  admin("force-spins", {{"uid", attacker}, {"results", {"Attack", "Attack", "Raid"}}});
  const int64_t attackerBefore = admin("player", {{"uid", attacker}})["coinCount"];
  const int64_t victimBefore = admin("player", {{"uid", victim.uid}})["coinCount"];
  TakeEvents();
  TakeRequests();

  const fs::path shots = QM_SCREENSHOT_DIR;
  fs::create_directories(shots);
  const auto shot = [&](const std::string& name) {
    return "frames 30\ncheck-labels\nscreenshot " + (shots / (name + ".png")).string() + "\n";
  };
  // Each result leaves through the page's confirm button back to the slot, whose spin then ends.
  const std::string leave =
      "tap FriendCity/BottomConfirmButton\n"
      "wait-gone FriendCity/BottomConfirmButton\n"
      "frames 180\n";
  Run run = Start(
      "wait-scene Game\n"
      "tap TabBar/Slot\n"
      "frames 30\n"
      "tap SlotPage/SpinButton\n"
      "wait-object FriendCity/UserDataGroup\n" +
      shot("target_city_before_attack_en") +
      "tap Land2/Functions/Action\n"
      "wait-object FriendCity/BottomConfirmButton\n" +
      shot("target_city_attack_blocked_en") + leave +
      "tap SlotPage/SpinButton\n"
      "wait-object FriendCity/UserDataGroup\n"
      "tap Land2/Functions/Action\n"
      "wait-object FriendCity/BottomConfirmButton\n" +
      shot("target_city_after_attack_en") + leave +
      "tap SlotPage/SpinButton\n"
      "wait-object FriendCity/RaidShow/Dig0\n" +
      shot("target_city_before_raid_en") +
      "tap Land0/Functions/Action\nframes 10\n"
      "tap Land2/Functions/Action\nframes 10\n"
      "tap Land4/Functions/Action\n"
      "wait-object FriendCity/BottomConfirmButton\n" +
      shot("target_city_after_raid_en") + leave + "wait-delivered\n");
  ASSERT_EQ(run.status, 0) << run.log;
  ExpectRecord("two_players_attack_and_raid", Record(run));

  const nlohmann::json victimAfter = admin("player", {{"uid", victim.uid}});
  EXPECT_EQ(victimAfter["shieldCount"], 0) << "spent on the first attack";
  EXPECT_EQ(victimAfter["city"]["land"][2]["level"], 3) << "the second attack hit";
  EXPECT_EQ(victimAfter["city"]["land"][2]["completed"], true);
  for (const int land : {0, 1, 3, 4})
    EXPECT_EQ(victimAfter["city"]["land"][land]["level"], 4) << "a raid damages no house";

  const nlohmann::json reports = asPlayer(victim.idToken, "GET", "/battle")["records"];
  ASSERT_EQ(reports.size(), 3u) << reports.dump();
  EXPECT_EQ(reports[0]["interactType"], "Raid");
  EXPECT_EQ(reports[1]["interactType"], "Attack");
  EXPECT_EQ(reports[2]["interactType"], "Defended");
  int64_t earned = 0;
  for (const auto& report : reports) {
    EXPECT_EQ(report["attackerId"], attacker);
    EXPECT_EQ(report["victimId"], victim.uid);
    earned += report["interactType"] == "Raid"
                  ? report["stolenCoinCount"]["total"].get<int64_t>()
                  : report["earnCoinCount"].get<int64_t>() * report["multiplySpin"].get<int64_t>();
  }
  const int64_t stolen = reports[0]["stolenCoinCount"]["total"];
  EXPECT_GT(stolen, 0);
  const nlohmann::json revenge = asPlayer(victim.idToken, "GET", "/attacklist")["revengePlayers"];
  ASSERT_EQ(revenge.size(), 1u);
  EXPECT_EQ(revenge[0]["_id"], attacker);

  EXPECT_EQ(admin("player", {{"uid", victim.uid}})["coinCount"], victimBefore - stolen);
  EXPECT_EQ(admin("player", {{"uid", attacker}})["coinCount"], attackerBefore + earned);
}

// A player builds the first city through taps: from the map into the city, every house to
// level 4, each step's coins and stars on the bar equal to what the server, which checks
// every price and level itself, charged and gave; the server completes the city, the rating
// prompt and then the congratulation say so, and the map moves on to city 2. A new start shows city
// 1 as it was left, complete.
TEST_F(PlayDevServerTest, APlayerBuildsTheFirstCityAndTheMapMovesOnToTheNext) {
  constexpr int64_t kStartCoins = 2000000;
  constexpr int64_t kPrices[5][4] = {{20000, 40000, 60000, 80000},
                                     {30000, 60000, 90000, 120000},
                                     {40000, 80000, 120000, 160000},
                                     {15000, 30000, 45000, 60000},
                                     {60000, 120000, 180000, 240000}};
  SetRemoteConfig({{"login_menu_type", "B"}});
  ASSERT_EQ(Start("wait-scene Game\nwait-delivered\n").status, 0);
  const std::string uid = CreateServerPlayer();
  const nlohmann::json player = GameAdmin(
      "set-player",
      {{"uid", uid}, {"coins", kStartCoins}, {"cityLevel", 1}, {"lands", nlohmann::json::array()}});
  const int32_t startStars = player.value("starCount", 0);
  TakeEvents();
  TakeRequests();

  const std::string city = "0_MyCity";
  std::string script =
      "wait-scene Game\n"
      "wait-object " +
      city +
      "/GoMapButton\n"  // the current city opens over the map
      "tap " +
      city +
      "/GoMapButton\n"
      "tap Content/0_CityButton\n"
      "wait-object " +
      city +
      "/Lands\n"
      "frames 30\n"
      "check-labels\n";
  int64_t coins = kStartCoins;
  int32_t stars = startStars;
  for (int land = 0; land < 5; ++land) {
    const std::string path = city + "/Lands/Land" + std::to_string(land);
    for (int level = 0; level < 4; ++level) {
      coins -= kPrices[land][level];
      ++stars;
      script += "tap " + path +
                "/Ground\n"
                "tap " +
                path +
                "/Functions/LevelUp\n"
                "wait-text TopUIPanel/Coins/Amount " +
                Grouped(coins) +
                "\n"
                "wait-text Stars/Amount " +
                std::to_string(stars) + "\n";
    }
  }
  script +=
      "tap RateGivingPopup/Box/OkButton\n"          // the first city's rating prompt: later
      "wait-object AlertPopup/Box/ConfirmButton\n"  // the congratulation
      "frames 30\n"
      "check-labels\n"
      "screenshot " +
      (work / "congratulation.png").string() +
      "\n"
      "tap AlertPopup/Box/ConfirmButton\n"
      "wait-gone " +
      city +
      "/Lands\n"
      "wait-object Content/1_CityButton/Current\n"
      "wait-object Content/2_CityButton/Lock\n"
      "frames 60\n"
      "wait-delivered\n";
  Run built = Start(script);
  ASSERT_EQ(built.status, 0) << built.log;
  EXPECT_EQ(Answered("/api/v1/build", 200), 20);
  const nlohmann::json after = GameAdmin("player", {{"uid", uid}});
  EXPECT_EQ(after.value("coinCount", int64_t{-1}), coins);
  EXPECT_EQ(after.value("starCount", -1), stars);
  EXPECT_EQ(after["city"].value("cityLevel", -1), 2);
  ExpectRecord("first_city_built", Record(built));
  KeepScreenshot(built, "map_after_first_city_en");
  built.screenshot = work / "congratulation.png";
  KeepScreenshot(built, "first_city_congratulation_en");

  // City 2 opens at the start now; city 1, from its button, stands complete (in Japanese,
  // so its labels are checked in both languages).
  std::string again =
      "wait-scene Game\n"
      "wait-object 1_MyCity/GoMapButton\n"
      "tap 1_MyCity/GoMapButton\n"
      "tap Content/0_CityButton\n";
  for (int land = 0; land < 5; ++land)
    again += "wait-object " + city + "/Lands/Land" + std::to_string(land) + "/House\n";
  again +=
      "frames 30\n"
      "check-labels\n"
      "wait-delivered\n";
  Run restarted = Start(again, "ja_JP.UTF-8");
  ASSERT_EQ(restarted.status, 0) << restarted.log;
  ExpectRecord("first_city_after_restart", Record(restarted));
  KeepScreenshot(restarted, "first_city_complete_jp");
}

// A run that waits for what never comes stops at the time limit, saying what it waited for.
TEST_F(PlayDevServerTest, AScriptWaitingForWhatNeverComesStopsAtTheTimeLimit) {
  const fs::path scriptFile = work / "never.script";
  std::ofstream(scriptFile) << "wait-scene NoSuchScene\n";
  const std::string command = std::string(QM_QUILLMERE) + " --headless --script \"" +
                              scriptFile.string() + "\" --time-limit 1 --content \"" +
                              QM_CONTENT_DIR + "\" --data-dir \"" + (work / "data").string() +
                              "\" > \"" + (work / "never.log").string() + "\" 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3);
  EXPECT_NE(ReadText(work / "never.log").find("waiting at line 1: wait-scene NoSuchScene"),
            std::string::npos);
}

}  // namespace
