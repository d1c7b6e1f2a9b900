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

// A whole run of the game to a scratch card against a devserver of its own: the slot page's
// side bar shows the event's entrance, its tap opens the card list, and the free card's play
// opens the card over a result the server now holds untaken (a script cannot scratch: it taps).
namespace {

namespace fs = std::filesystem;
using devserver::testing::DevServerProcess;
using Json = nlohmann::json;

constexpr int kTimeLimitSeconds = 120;
constexpr const char* kFreeCard = "ScratchLotteryListUI/Box/Cards/ScratchLotteryItem/PlayButton";

std::string ReadText(const fs::path& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

class ScratchDevServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    work = fs::temp_directory_path() /
           ("qm-scratch-run-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(work);
    fs::create_directories(work);
    fs::create_directories(QM_SCREENSHOT_DIR);
    auto reply =
        server.Admin().Send("PUT", "/admin/remote-config", Json{{"login_menu_type", "B"}}.dump(),
                            {"Content-Type: application/json"});
    ASSERT_EQ(reply.status, 200) << reply.body;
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
  void TearDown() override { fs::remove_all(work); }

  int Play(const std::string& script) {
    ++m_runs;
    const std::string name = "run-" + std::to_string(m_runs);
    const fs::path overlayFile = work / (name + ".json");
    std::ofstream(overlayFile) << server.Overlay().dump();
    const fs::path scriptFile = work / (name + ".script");
    std::ofstream(scriptFile) << script;
    const fs::path logFile = work / (name + ".log");
    const std::string command =
        "LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8 \"" + std::string(QM_QUILLMERE) +
        "\" --headless --script \"" + scriptFile.string() + "\" --time-limit " +
        std::to_string(kTimeLimitSeconds) + " --content \"" + QM_CONTENT_DIR + "\" --settings \"" +
        overlayFile.string() + "\" --data-dir \"" + (work / "data").string() + "\" > \"" +
        logFile.string() + "\" 2>&1";
    const int status = std::system(command.c_str());
    m_log = ReadText(logFile);
    return status;
  }

  // The guest of the first start and its player on the server, who signed today's reward and
  // bought the starter offer, so no open-game pop-up stands in front of the pages.
  void SignInAGuestWithAPlayer() {
    ASSERT_EQ(Play("wait-scene Game\nwait-delivered\n"), 0) << m_log;
    const Json session = Json::parse(ReadText(work / "data" / "identity-session.json"));
    const std::string uid = session.at("account").at("uid");
    const Json minted = Json::parse(server.Admin()
                                        .Send("POST", "/admin/identity/token",
                                              Json{{"uid", uid}, {"expiresInSec", 600}}.dump(),
                                              {"Content-Type: application/json"})
                                        .body);
    idToken = minted.at("idToken");
    ASSERT_EQ(Get("POST", "/api/v1/player").status, 200);
    ASSERT_EQ(Get("POST", "/api/v1/daily/sign").status, 200);
    storage::KeyValueStore device =
        storage::KeyValueStore::Open(work / "data" / storage::KeyValueStore::kFileName);
    ASSERT_TRUE(device.SetInt("StarterKitCount", 1) && device.Save());
  }
  devserver::testing::HttpReply Get(const std::string& method, const std::string& path) {
    return server.Client().Send(method, path, "", {"id-token: " + idToken});
  }
  int64_t ScratchEventId() {
    const Json current = Json::parse(Get("GET", "/api/v1/activities/current").body);
    for (const Json& event : current) {
      if (!event["games"].empty() && event["games"][0].value("play", 0) == 2)
        return event.value("id", int64_t{0});
    }
    ADD_FAILURE() << "no scratch-card event: " << current.dump();
    return 0;
  }

  DevServerProcess server;
  fs::path work;
  std::string idToken;
  std::string m_log;

 private:
  int m_runs = 0;
};

TEST_F(ScratchDevServerTest, TheSlotPagesEntranceOpensTheCardsAndTheFreeCardsPlayOpensItsCard) {
  SignInAGuestWithAPlayer();
  const int64_t event = ScratchEventId();
  const std::string pending = "/api/v1/activities/" + std::to_string(event) + "/spin_results";
  ASSERT_EQ(Json::parse(Get("GET", pending).body).size(), 0u);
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
  EXPECT_EQ(Json::parse(Get("GET", pending).body).size(), 1u);
}

}  // namespace
