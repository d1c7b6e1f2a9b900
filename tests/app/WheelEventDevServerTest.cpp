#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/app/GameRunFixture.h"

// A prize-wheel event played through whole runs of the game against a devserver of its own,
// its clock moved between the runs: the entrance on the slot page, the leaderboard over
// several players, a free wheel and a paid one bought through the store's sheet while the
// event runs, the results being prepared, then the rank reward claimed once in the claim
// window. Each run draws its pages in English or Japanese and checks that every label fits.
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

constexpr int64_t kHourMs = 3600 * 1000;
constexpr int kEvent = 1;  // the default wheel event, replaced with the test's times

class WheelEventDevServerTest : public app::testing::GameRunFixture {
 protected:
  WheelEventDevServerTest() : GameRunFixture("qm-wheel", PlayerAnswersTheStoreSheet()) {}

  // The token outlives the event's several runs.
  void SignInAGuestWithAPlayer() { GameRunFixture::SignInAGuestWithAPlayer(3600); }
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
  std::string Shot(const std::string& name) const {
    return "screenshot " + (fs::path(QM_SCREENSHOT_DIR) / ("wheel-run-" + name + ".png")).string() +
           "\n";
  }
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
