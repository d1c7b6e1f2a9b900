#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/app/GameRunFixture.h"
#include "tests/app/RunRecord.h"

// The whole game in one scripted run against a devserver of its own, from a fresh install: the
// script any new guest can replay (content/scripts/playthrough.play) plays the tutorial, then
// the slot's attacks and raid on a second player, a restart, the daily sign, the mail, a wheel,
// a scratch card, a purchase, a name change, the first city built to its end and an
// achievement claimed; what the server holds afterwards is what the taps asked for, and the
// client holds and shows the server's balances.
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

class PlaythroughDevServerTest : public app::testing::GameRunFixture {
 protected:
  PlaythroughDevServerTest() : GameRunFixture("qm-playthrough", PlayerAnswersTheStoreSheet()) {
    timeLimitSeconds = 900;
  }

  Json Player() const { return Admin("player", {{"uid", uid}}); }
  Json Get(const std::string& path) const {
    auto reply = Api("GET", path);
    EXPECT_EQ(reply.status, 200) << path << ": " << reply.body;
    return Json::parse(reply.body, nullptr, false);
  }

  app::testing::RunRecord record{server};
};

TEST_F(PlaythroughDevServerTest, APlayerPlaysTheWholeGameAndTheServerAndTheClientAgree) {
  const std::string script = ReadText(fs::path(QM_CONTENT_DIR) / "scripts" / "playthrough.play");
  ASSERT_FALSE(script.empty());
  const auto before = app::testing::RunRecord::ReadStore(DataDir());
  ASSERT_EQ(Play(script), 0) << m_log;
  EXPECT_NE(m_log.find("restarting the game"), std::string::npos) << "the run went on after it";
  TakeTheSignedInAccount();
  // Each tap asked once, and the server holds what it asked for.
  const Json player = Player();
  struct Asked {
    const char* method;
    const char* path;
    int times;
  };
  // The tutorial's player is made once and named at once; the second PUT is the name change.
  const Asked asked[] = {{"POST", "/api/v1/player", 1},
                         {"PUT", "/api/v1/player", 2},
                         {"POST", "/api/v1/attack", 2},
                         {"POST", "/api/v1/raid", 1},
                         {"POST", "/api/v1/daily/sign", 1},
                         {"POST", "/api/v1/mails/takeouts", 1},
                         {"POST", "/api/v1/activities/1/wheel_games/1/Spin", 1},
                         {"POST", "/api/v1/activities/take_spin_result", 1},
                         {"POST", "/api/v1/iap/acknowledge", 1},
                         {"POST", "/api/v1/build", 20},
                         {"POST", "/api/v1/player/achievements/5/exchange", 1}};
  for (const Asked& a : asked)
    EXPECT_EQ(Answered(a.method, a.path), a.times) << a.method << " " << a.path;
  EXPECT_EQ(player["name"], "Wanderer");
  EXPECT_EQ(player["city"]["cityLevel"], 2) << "the first city finished";
  EXPECT_EQ(player["starCount"], 21);
  // The record takes the journal, so it comes after the counts above; and before the test's
  // own requests below, which the server may journal a moment after it has answered them.
  const std::string played = record.Record(
      m_log,
      app::testing::RunRecord::StoreWrites(before, app::testing::RunRecord::ReadStore(DataDir())));

  // The rival, still pinned: its shield spent on the first attack, a house a level down from
  // the second, coins dug by the raid.
  const Json rival = Get("/attacklist")["randomPlayer"][0];
  ASSERT_EQ(rival["name"], "Rival");
  const Json rivalAfter = Admin("player", {{"uid", rival["_id"]}});
  EXPECT_EQ(rivalAfter["shieldCount"], 0);
  EXPECT_EQ(rivalAfter["city"]["land"][2]["level"], 3);
  EXPECT_LT(rivalAfter["coinCount"].get<int64_t>(), 400000);
  const Json mails = Get("/mails?limit=50&offset=0");
  for (const Json& mail : mails["mails"])
    if (mail.value("type", 0) == 1) {
      EXPECT_TRUE(mail.value("isTakeOut", false)) << mail.dump();
    }

  app::testing::RunRecord::ExpectRecord("whole_playthrough", played);
}

}  // namespace
