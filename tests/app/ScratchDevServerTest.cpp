#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/app/GameRunFixture.h"

// A whole run of the game to a scratch card against a devserver of its own: the slot page's
// side bar shows the event's entrance, its tap opens the card list, and the free card's play
// opens the card over a result the server now holds untaken (a script cannot scratch: it taps).
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

constexpr const char* kFreeCard = "ScratchLotteryListUI/Box/Cards/ScratchLotteryItem/PlayButton";

class ScratchDevServerTest : public app::testing::GameRunFixture {
 protected:
  ScratchDevServerTest() : GameRunFixture("qm-scratch-run") {}

  void SetUp() override {
    GameRunFixture::SetUp();
    if (HasFatalFailure())
      return;
    // The scratch-card event alone, so the side bar's first button is its entrance.
    ASSERT_EQ(server.Admin()
                  .Send("POST", "/admin/game/reset", Json{{"seedDefaults", false}}.dump(),
                        {"Content-Type: application/json"})
                  .status,
              200);
    ASSERT_EQ(server.Admin()
                  .Send("POST", "/admin/game/seed-event",
                        Json{{"kind", "scratchLottery"}, {"id", 31}}.dump(),
                        {"Content-Type: application/json"})
                  .status,
              200);
  }
  int64_t ScratchEventId() {
    const Json current = Json::parse(Api("GET", "/activities/current").body);
    for (const Json& event : current) {
      if (!event["games"].empty() && event["games"][0].value("play", 0) == 2)
        return event.value("id", int64_t{0});
    }
    ADD_FAILURE() << "no scratch-card event: " << current.dump();
    return 0;
  }
};

TEST_F(ScratchDevServerTest, TheSlotPagesEntranceOpensTheCardsAndTheFreeCardsPlayOpensItsCard) {
  SignInAGuestWithAPlayer();
  const int64_t event = ScratchEventId();
  const std::string pending = "/activities/" + std::to_string(event) + "/spin_results";
  ASSERT_EQ(Json::parse(Api("GET", pending).body).size(), 0u);
  const fs::path list = work / "list.png";
  const fs::path card = work / "card.png";
  const int status = Play(
      "wait-scene Game\n"
      "frames 30\n"
      "tap TabBar/Slot\n"
      "wait-object SideBars/ScratchLotteryEntranceButton\n"
      "frames 60\n"
      "tap SideBars/ScratchLotteryEntranceButton\n"
      "wait-object " +
      std::string(kFreeCard) +
      "\n"
      "frames 60\n"
      "check-labels\n"
      "screenshot " +
      list.string() +
      "\n"
      "tap " +
      kFreeCard +
      "\n"
      "wait-object ScratchLotteryUI/Box/Card/Cover\n"
      "frames 60\n"
      "check-labels\n"
      "screenshot " +
      card.string() +
      "\n"
      "back\n"
      "frames 60\n"
      "wait-object ScratchLotteryUI/Box/Card/Cover\n");
  ASSERT_EQ(status, 0) << m_log;
  fs::copy_file(list, fs::path(QM_SCREENSHOT_DIR) / "scratch-run-list.png",
                fs::copy_options::overwrite_existing);
  fs::copy_file(card, fs::path(QM_SCREENSHOT_DIR) / "scratch-run-card.png",
                fs::copy_options::overwrite_existing);
  // Drawn when played, held until claimed; the back key did not drop the card.
  EXPECT_EQ(Json::parse(Api("GET", pending).body).size(), 1u);
}

}  // namespace
