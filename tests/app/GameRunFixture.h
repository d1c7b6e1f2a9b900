#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/storage/KeyValueStore.h"
#include "tests/devserver/DevServerProcess.h"

// Whole runs of the game executable, headless, each a fresh process on one data directory,
// against a devserver of the test's own. Needs QM_QUILLMERE, QM_CONTENT_DIR and
// QM_SCREENSHOT_DIR from the test target.
namespace app::testing {

class GameRunFixture : public ::testing::Test {
 protected:
  using Json = nlohmann::json;

  // A run that has not done its script by then has hung: far above what a loaded machine needs.
  static constexpr int kTimeLimitSeconds = 120;

  // `workPrefix` names the test's scratch folder; `runSettings` are merged over the devserver's
  // settings for every run.
  explicit GameRunFixture(std::string workPrefix, Json runSettings = Json::object())
      : m_workPrefix(std::move(workPrefix)), m_runSettings(std::move(runSettings)) {}

  // The store's sheet waits for the player's tap instead of answering itself.
  static Json PlayerAnswersTheStoreSheet() { return {{"store", {{"unattendedSheet", ""}}}}; }

  static std::string ReadText(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

  void SetUp() override {
    work = std::filesystem::temp_directory_path() /
           (m_workPrefix + "-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(work);
    std::filesystem::create_directories(work);
    std::filesystem::create_directories(QM_SCREENSHOT_DIR);
    auto reply =
        server.Admin().Send("PUT", "/admin/remote-config", Json{{"login_menu_type", "B"}}.dump(),
                            {"Content-Type: application/json"});
    ASSERT_EQ(reply.status, 200) << reply.body;
  }
  void TearDown() override { std::filesystem::remove_all(work); }

  // The shell command of the next run, played by `script`; its log goes to run-N.log.
  std::string Command(const std::string& script, const std::string& language,
                      const Json& settings) {
    Json overlay = server.Overlay();
    overlay.merge_patch(m_runSettings);
    overlay.merge_patch(settings);
    ++m_runs;
    const std::string name = "run-" + std::to_string(m_runs);
    const std::filesystem::path overlayFile = work / (name + ".json");
    std::ofstream(overlayFile) << overlay.dump();
    const std::filesystem::path scriptFile = work / (name + ".script");
    std::ofstream(scriptFile) << script;
    m_logFile = work / (name + ".log");
    return "LANG=" + language + " LC_ALL=" + language + " exec \"" + std::string(QM_QUILLMERE) +
           "\" --headless --script \"" + scriptFile.string() + "\" --time-limit " +
           std::to_string(timeLimitSeconds) + " --content \"" + QM_CONTENT_DIR +
           "\" --settings \"" + overlayFile.string() + "\" --data-dir \"" + DataDir().string() +
           "\" > \"" + m_logFile.string() + "\" 2>&1";
  }
  // A start that plays its script to the end; its exit status, its log in m_log.
  int Play(const std::string& script, const std::string& language = "en_US.UTF-8",
           const Json& settings = Json::object()) {
    const int status = std::system(Command(script, language, settings).c_str());
    m_log = ReadText(m_logFile);
    return status;
  }
  const std::filesystem::path& LastLogFile() const { return m_logFile; }

  // The guest of the first start and its player on the server (the tutorial that would make it
  // is not part of these runs), who signed today's reward and bought the starter offer, so no
  // open-game pop-up stands in front of the pages.
  void SignInAGuestWithAPlayer(int tokenSeconds = 600) {
    ASSERT_EQ(Play("wait-scene Game\nwait-delivered\n"), 0) << m_log;
    TakeTheSignedInAccount(tokenSeconds);
    auto created = Api("POST", "/player");
    ASSERT_EQ(created.status, 200) << created.body;
    auto signed_ = Api("POST", "/daily/sign");
    ASSERT_EQ(signed_.status, 200) << signed_.body;
    storage::KeyValueStore device =
        storage::KeyValueStore::Open(DataDir() / storage::KeyValueStore::kFileName);
    ASSERT_TRUE(device.SetInt("StarterKitCount", 1) && device.Save());
  }

  // The account the runs on DataDir() signed in as: `uid`, and an `idToken` for Api().
  void TakeTheSignedInAccount(int tokenSeconds = 600) {
    const Json session = Json::parse(ReadText(DataDir() / "identity-session.json"));
    uid = session.at("account").at("uid");
    const Json minted =
        Json::parse(server.Admin()
                        .Send("POST", "/admin/identity/token",
                              Json{{"uid", uid}, {"expiresInSec", tokenSeconds}}.dump(),
                              {"Content-Type: application/json"})
                        .body);
    idToken = minted.at("idToken");
  }

  // A game-server request as the signed-in player; `path` is below /api/v1.
  devserver::testing::HttpReply Api(const std::string& method, const std::string& path) const {
    return server.Client().Send(method, "/api/v1" + path, "", {"id-token: " + idToken});
  }
  // A devserver game-state action, expected to succeed; its answer.
  Json Admin(const std::string& action, const Json& body) const {
    auto reply = server.Admin().Send("POST", "/admin/game/" + action, body.dump(),
                                     {"Content-Type: application/json"});
    EXPECT_EQ(reply.status, 200) << reply.body;
    return Json::parse(reply.body, nullptr, false);
  }
  // How many requests of the journal were answered 200.
  int Answered(const std::string& method, const std::string& path) const {
    const Json journal = Json::parse(server.Admin().Get("/admin/requests").body);
    int count = 0;
    for (const auto& entry : journal["requests"]) {
      if (entry["method"] == method && entry["path"] == path && entry["status"] == 200)
        ++count;
    }
    return count;
  }

  // The device of the next runs: a test with several players gives each its own folder.
  std::filesystem::path DataDir() const { return work / dataName; }

  devserver::testing::DevServerProcess server;
  std::filesystem::path work;
  std::string dataName = "data";
  // A test whose runs play longer than most raises it.
  int timeLimitSeconds = kTimeLimitSeconds;
  std::string uid;
  std::string idToken;
  std::string m_log;

 private:
  std::string m_workPrefix;
  Json m_runSettings;
  int m_runs = 0;
  std::filesystem::path m_logFile;
};

}  // namespace app::testing
