#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/storage/KeyValueStore.h"
#include "tests/devserver/DevServerProcess.h"

// A prize-wheel event played through whole runs of the game against a devserver of its own,
// its clock moved between the runs: the entrance on the slot page, the leaderboard over
// several players, a free wheel and a paid one bought through the store's sheet while the
// event runs, the results being prepared, then the rank reward claimed once in the claim
// window. Each run draws its pages in English or Japanese and checks that every label fits.
namespace {

namespace fs = std::filesystem;
using devserver::testing::DevServerProcess;
using Json = nlohmann::json;

constexpr int kTimeLimitSeconds = 120;
constexpr int64_t kHourMs = 3600 * 1000;
constexpr int kEvent = 1;  // the default wheel event, replaced with the test's times

std::string ReadText(const fs::path& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

class WheelEventDevServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    work = fs::temp_directory_path() /
           ("qm-wheel-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(work);
    fs::create_directories(work);
    fs::create_directories(QM_SCREENSHOT_DIR);
    auto reply =
        server.Admin().Send("PUT", "/admin/remote-config", Json{{"login_menu_type", "B"}}.dump(),
                            {"Content-Type: application/json"});
    ASSERT_EQ(reply.status, 200) << reply.body;
  }
  void TearDown() override { fs::remove_all(work); }

  int Play(const std::string& script, const std::string& language = "en_US.UTF-8") {
    ++m_runs;
    const std::string name = "run-" + std::to_string(m_runs);
    const fs::path overlayFile = work / (name + ".json");
    Json overlay = server.Overlay();
    overlay.merge_patch({{"store", {{"unattendedSheet", ""}}}});  // the player answers the sheet
    std::ofstream(overlayFile) << overlay.dump();
    const fs::path scriptFile = work / (name + ".script");
    std::ofstream(scriptFile) << script;
    const fs::path logFile = work / (name + ".log");
    const std::string command =
        "LANG=" + language + " LC_ALL=" + language + " \"" + std::string(QM_QUILLMERE) +
        "\" --headless --script \"" + scriptFile.string() + "\" --time-limit " +
        std::to_string(kTimeLimitSeconds) + " --content \"" + QM_CONTENT_DIR + "\" --settings \"" +
        overlayFile.string() + "\" --data-dir \"" + (work / "data").string() + "\" > \"" +
        logFile.string() + "\" 2>&1";
    const int status = std::system(command.c_str());
    m_log = ReadText(logFile);
    return status;
  }

  // The guest of the first start and its player on the server, who signed today's reward and
  // bought the starter offer, so no open-game pop-up stands in front of the slot page.
  void SignInAGuestWithAPlayer() {
    ASSERT_EQ(Play("wait-scene Game\nwait-delivered\n"), 0) << m_log;
    const Json session = Json::parse(ReadText(work / "data" / "identity-session.json"));
    uid = session.at("account").at("uid");
    const Json minted = Json::parse(server.Admin()
                                        .Send("POST", "/admin/identity/token",
                                              Json{{"uid", uid}, {"expiresInSec", 3600}}.dump(),
                                              {"Content-Type: application/json"})
                                        .body);
    idToken = minted.at("idToken");
    ASSERT_EQ(Api("POST", "/player").status, 200);
    ASSERT_EQ(Api("POST", "/daily/sign").status, 200);
    storage::KeyValueStore device =
        storage::KeyValueStore::Open(work / "data" / storage::KeyValueStore::kFileName);
    ASSERT_TRUE(device.SetInt("StarterKitCount", 1) && device.Save());
  }
  devserver::testing::HttpReply Api(const std::string& method, const std::string& path) const {
    return server.Client().Send(method, "/api/v1" + path, "", {"id-token: " + idToken});
  }
  Json Admin(const std::string& action, const Json& body) const {
    auto reply = server.Admin().Send("POST", "/admin/game/" + action, body.dump(),
                                     {"Content-Type: application/json"});
    EXPECT_EQ(reply.status, 200) << reply.body;
    return Json::parse(reply.body, nullptr, false);
  }
  int64_t ServerNowMs() const {
    return Json::parse(server.Admin().Get("/admin/status").body).at("nowMs").get<int64_t>();
  }
  void AdvanceClock(int64_t ms) {
    auto reply = server.Admin().Send("POST", "/admin/clock", Json{{"advanceMs", ms}}.dump(),
                                     {"Content-Type: application/json"});
    ASSERT_EQ(reply.status, 200) << reply.body;
  }
  Json SelfRank() const {
    return Json::parse(Api("GET", "/activities/1/user_points").body, nullptr, false);
  }
  int64_t Coins() const { return Admin("player", {{"uid", uid}}).value("coinCount", int64_t{-1}); }
  int Answered(const std::string& method, const std::string& path) {
    const Json journal = Json::parse(server.Admin().Get("/admin/requests").body);
    int count = 0;
    for (const auto& entry : journal["requests"]) {
      if (entry["method"] == method && entry["path"] == path && entry["status"] == 200)
        ++count;
    }
    return count;
  }
  std::string Shot(const std::string& name) const {
    return "screenshot " + (fs::path(QM_SCREENSHOT_DIR) / ("wheel-run-" + name + ".png")).string() +
           "\n";
  }

  DevServerProcess server;
  fs::path work;
  std::string uid;
  std::string idToken;
  std::string m_log;

 private:
  int m_runs = 0;
};

// From the slot tab to the event's leaderboard.
const std::string kToBoard =
    "wait-scene Game\n"
    "frames 30\n"
    "tap TabBar/Slot\n"
    "wait-object SideBars/RouletteEntrance\n"
    "frames 60\n"
    "tap SideBars/RouletteEntrance\n"
    "wait-object RouletteLeaderboardUI/TimerRow\n"
    "frames 60\n";

TEST_F(WheelEventDevServerTest, AWheelEventThroughItsPhasesFromPlayToTheRankRewardClaimedOnce) {
  SignInAGuestWithAPlayer();
  const int64_t now = ServerNowMs();
  Admin("seed-event", {{"kind", "wheel"},
                       {"id", kEvent},
                       {"startAt", now - kHourMs},
                       {"endAt", now + kHourMs},
                       {"rewardStartAt", now + 2 * kHourMs},
                       {"rewardEndAt", now + 5 * kHourMs},
                       {"everySpinCount", 10}});
  const Json others = Admin("seed-players", {{"count", 3}});
  Admin("event-points", {{"eventId", kEvent},
                         {"points",
                          {{others["uids"][0].get<std::string>(), 50},
                           {others["uids"][1].get<std::string>(), 20},
                           {others["uids"][2].get<std::string>(), 1}}},
                         {"spins", {{uid, 10}}}});

  // Running: the free wheel earned by ten slot spins, then the first paid wheel of the chain,
  // bought through the sheet.
  const int64_t coinsBefore = Coins();
  ASSERT_EQ(Play(kToBoard + "check-labels\n" + Shot("leaderboard-en") +
                 "tap RouletteLeaderboardUI/PlayButton\n"
                 "wait-object RouletteUI/SpinButtons/FreeButton\n"
                 "frames 60\n"
                 "check-labels\n" +
                 Shot("wheel-en") +
                 "tap RouletteUI/SpinButtons/FreeButton\n"
                 "wait-object RouletteUI/ResultPopup/Box/CloseButton\n"
                 "frames 20\n"
                 "check-labels\n" +
                 Shot("result-en") +
                 "wait-object RouletteUI/SpinButtons/StoreButton/BuyButton\n"
                 "frames 60\n"
                 "check-labels\n"
                 "tap RouletteUI/SpinButtons/StoreButton/BuyButton\n"
                 "wait-object PurchaseSheet/Sheet/BuyButton\n"
                 "frames 10\n"
                 "tap PurchaseSheet/Sheet/BuyButton\n"
                 "wait-object RouletteUI/ResultPopup/Box/CloseButton\n"
                 "frames 20\n"
                 "tap RouletteUI/ResultPopup/Box/CloseButton\n"
                 "wait-object RouletteUI/SpinButtons/StoreButton/BuyButton\n"
                 "frames 30\n"
                 "wait-delivered\n"),
            0)
      << m_log;
  EXPECT_EQ(Answered("POST", "/api/v1/activities/1/wheel_games/1/Spin"), 1);
  EXPECT_EQ(Answered("POST", "/api/v1/activities/1/wheel_games/2/Spin"), 1);
  EXPECT_EQ(Answered("POST", "/api/v1/iap/acknowledge"), 1);
  EXPECT_EQ(SelfRank()["point"], 3) << "a free wheel's point and a paid wheel's two";
  EXPECT_EQ(SelfRank()["ranking"], 3);
  EXPECT_GT(Coins(), coinsBefore) << "both prizes paid";

  // Still running, in Japanese: the board and the next paid wheel.
  ASSERT_EQ(Play(kToBoard + "check-labels\n" + Shot("leaderboard-jp") +
                     "tap RouletteLeaderboardUI/PlayButton\n"
                     "wait-object RouletteUI/SpinButtons/StoreButton/BuyButton\n"
                     "frames 60\n"
                     "check-labels\n" +
                     Shot("wheel-jp"),
                 "ja_JP.UTF-8"),
            0)
      << m_log;

  // Past the run's end: the results are being prepared, nothing to claim yet.
  AdvanceClock(kHourMs + 60 * 1000);
  ASSERT_EQ(Play(kToBoard +
                 "wait-object RouletteLeaderboardUI/ClaimButton\n"
                 "check-labels\n" +
                 Shot("preparing-en")),
            0)
      << m_log;
  EXPECT_EQ(Answered("POST", "/api/v1/activities/1/take_rewards"), 0);

  // The claim window: the reward of rank 3 (band 2-3) claimed, then the button reads claimed.
  AdvanceClock(kHourMs);
  const int64_t coinsAtClaim = Coins();
  ASSERT_EQ(Play(kToBoard +
                 "wait-object RouletteLeaderboardUI/ClaimButton\n"
                 "check-labels\n" +
                 Shot("claim-en") +
                 "tap RouletteLeaderboardUI/ClaimButton\n"
                 "wait-object AlertPopup/Box/ConfirmButton\n"
                 "frames 30\n"
                 "check-labels\n" +
                 Shot("claimed-en") +
                 "tap AlertPopup/Box/ConfirmButton\n"
                 "wait-gone AlertPopup/Box\n"
                 "frames 30\n"
                 "tap RouletteLeaderboardUI/ClaimButton\n"
                 "frames 60\n"
                 "wait-delivered\n"),
            0)
      << m_log;
  EXPECT_EQ(Answered("POST", "/api/v1/activities/1/take_rewards"), 1) << "the second tap sent none";
  EXPECT_TRUE(SelfRank()["isTakeReward"].get<bool>());
  EXPECT_EQ(Coins(), coinsAtClaim + 5000000);
}

}  // namespace
