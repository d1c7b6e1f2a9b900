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

// A whole run of the game through its mailbox against a devserver of its own: the map's mail
// button, a gift claimed from its row, the rest with claim all, a message opened and read; what
// the server holds afterwards is what the taps asked for, each reward once.
namespace {

namespace fs = std::filesystem;
using devserver::testing::DevServerProcess;
using Json = nlohmann::json;

constexpr int kTimeLimitSeconds = 120;
constexpr const char* kRow = "Content/MailItem";

std::string ReadText(const fs::path& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

class MailDevServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    work = fs::temp_directory_path() /
           ("qm-mail-" + std::to_string(::getpid()) + "-" +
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

  // The guest of the first start and its player on the server (the tutorial that would make it
  // is not part of this run), who signed today's reward and bought the starter offer, so no
  // open-game pop-up stands in front of the map.
  void SignInAGuestWithAPlayer() {
    ASSERT_EQ(Play("wait-scene Game\nwait-delivered\n"), 0) << m_log;
    const Json session = Json::parse(ReadText(work / "data" / "identity-session.json"));
    uid = session.at("account").at("uid");
    const Json minted = Json::parse(server.Admin()
                                        .Send("POST", "/admin/identity/token",
                                              Json{{"uid", uid}, {"expiresInSec", 600}}.dump(),
                                              {"Content-Type: application/json"})
                                        .body);
    idToken = minted.at("idToken");
    auto created = server.Client().Send("POST", "/api/v1/player", "", {"id-token: " + idToken});
    ASSERT_EQ(created.status, 200) << created.body;
    auto signed_ = server.Client().Send("POST", "/api/v1/daily/sign", "", {"id-token: " + idToken});
    ASSERT_EQ(signed_.status, 200) << signed_.body;
    storage::KeyValueStore device =
        storage::KeyValueStore::Open(work / "data" / storage::KeyValueStore::kFileName);
    ASSERT_TRUE(device.SetInt("StarterKitCount", 1) && device.Save());
  }
  Json Admin(const std::string& action, const Json& body) const {
    auto reply = server.Admin().Send("POST", "/admin/game/" + action, body.dump(),
                                     {"Content-Type: application/json"});
    EXPECT_EQ(reply.status, 200) << reply.body;
    return Json::parse(reply.body, nullptr, false);
  }
  Json Mails() const {
    auto reply = server.Client().Send("GET", "/api/v1/mails?limit=50&offset=0", "",
                                      {"id-token: " + idToken});
    EXPECT_EQ(reply.status, 200) << reply.body;
    return Json::parse(reply.body, nullptr, false).value("mails", Json::array());
  }
  int Answered(const std::string& method, const std::string& path) {
    const Json journal = Json::parse(server.Admin().Get("/admin/requests").body);
    int count = 0;
    for (const auto& entry : journal["requests"]) {
      if (entry["method"] == method && entry["path"] == path && entry["status"] == 200)
        ++count;
    }
    return count;
  }

  DevServerProcess server;
  fs::path work;
  std::string uid;
  std::string idToken;
  std::string m_log;

 private:
  int m_runs = 0;
};

TEST_F(MailDevServerTest, AGiftClaimedFromItsRowTheRestWithClaimAllAndAMessageRead) {
  SignInAGuestWithAPlayer();
  // Newest first: this gift heads the gift list, above the welcome gift.
  Admin("seed-mail", {{"uid", uid},
                      {"type", "reward"},
                      {"title", "^mail_event_reward_title"},
                      {"context", "^mail_event_reward_text"},
                      {"metadatas", {"2", "Spring Cup"}},
                      {"items", {{{"id", 1}, {"amount", 7000}}}},
                      {"createdAt", 4102444800000}});
  const Json before = Admin("player", {{"uid", uid}});
  server.Admin().Send("DELETE", "/admin/requests");
  const std::string gifts = "MailUI/Box/GiftList/" + std::string(kRow);
  const std::string messages = "MailUI/Box/MessageList/" + std::string(kRow);
  const fs::path shot = work / "gifts.png";
  const int status = Play(
      "wait-scene Game\n"
      "frames 30\n"
      "tap MapPage/MailEntrance\n"
      "wait-object " +
      gifts +
      "/Bottom/GetButton\n"
      "frames 30\n"
      "check-labels\n"
      "tap " +
      gifts +
      "/Bottom/GetButton\n"
      "wait-object " +
      gifts +
      "/Bottom/Got\n"
      "frames 180\n"
      "tap MailUI/Box/GetAllButton\n"
      "frames 240\n"
      "screenshot " +
      shot.string() +
      "\n"
      "tap MailUI/Box/Tabs/Messages\n"
      "frames 30\n"
      "tap " +
      messages +
      "\n"
      "wait-object MailInfoUI/Box/CloseButton\n"
      "frames 30\n"
      "check-labels\n"
      "tap MailInfoUI/Box/CloseButton\n"
      "wait-gone MailInfoUI/Box\n"
      "frames 60\n"
      "wait-delivered\n");
  ASSERT_EQ(status, 0) << m_log;
  fs::copy_file(shot, fs::path(QM_SCREENSHOT_DIR) / "mail-run-gifts.png",
                fs::copy_options::overwrite_existing);

  // One claim from the row, one claim-all for the welcome gift: each reward paid once.
  EXPECT_EQ(Answered("POST", "/api/v1/mails/takeouts"), 2);
  const Json after = Admin("player", {{"uid", uid}});
  EXPECT_EQ(after.value("coinCount", int64_t{0}),
            before.value("coinCount", int64_t{0}) + 7000 + 100000);
  EXPECT_EQ(after.value("energyCount", int64_t{0}), before.value("energyCount", int64_t{0}) + 20);
  EXPECT_EQ(Answered("POST", "/api/v1/mails/reads"), 1) << "the opened message";
  for (const Json& mail : Mails()) {
    EXPECT_TRUE(mail.value("isRead", false)) << mail.dump();
    if (mail.value("type", 0) == 1) {
      EXPECT_TRUE(mail.value("isTakeOut", false)) << mail.dump();
    }
  }
}

}  // namespace
