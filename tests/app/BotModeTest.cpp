#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/devserver/DevServerProcess.h"

// One bot (`quillmere --bot`) against a devserver of its own: its exit status, its summary
// line and what it leaves behind, for a script that passes, one that waits for good, one with
// a bad line and one on a data folder it was given.
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

std::string ReadText(const fs::path& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

struct BotCase {
  const char* name;
  std::string script;
  bool givenDataDir;
  int status;
  // In the summary on stdout; empty: no summary.
  std::string summary;
  // In the log; empty: nothing asked.
  std::string log;
  // A folder of the run is left with the guest's session in it.
  bool leavesTheGuest;
};

class BotModeTest : public ::testing::TestWithParam<BotCase> {
 protected:
  void SetUp() override {
    work = fs::temp_directory_path() /
           ("qm-bot-mode-" + std::to_string(::getpid()) + "-" + std::string(GetParam().name));
    fs::remove_all(work);
    fs::create_directories(work / "tmp");
    auto config =
        server.Admin().Send("PUT", "/admin/remote-config", Json{{"login_menu_type", "B"}}.dump(),
                            {"Content-Type: application/json"});
    ASSERT_EQ(config.status, 200) << config.body;
    std::ofstream(work / "settings.json") << server.Overlay().dump();
  }
  void TearDown() override { fs::remove_all(work); }

  // The bot's exit status; its summary in `out`, its log in `log`.
  int RunBot(const BotCase& c) {
    std::ofstream(work / "bot.play") << c.script;
    const std::string command =
        "TMPDIR=\"" + (work / "tmp").string() + "\" exec \"" + QM_QUILLMERE + "\" --bot \"" +
        (work / "bot.play").string() + "\" --time-limit 5 --content \"" + QM_CONTENT_DIR +
        "\" --settings \"" + (work / "settings.json").string() + "\"" +
        (c.givenDataDir ? " --data-dir \"" + (work / "given").string() + "\"" : "") + " > \"" +
        (work / "bot.out").string() + "\" 2> \"" + (work / "bot.log").string() + "\"";
    const int status = std::system(command.c_str());
    out = ReadText(work / "bot.out");
    log = ReadText(work / "bot.log");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The data folders the run left: the one it was given, or the fresh ones under tmp/.
  std::vector<fs::path> FoldersLeft() const {
    std::vector<fs::path> folders;
    if (fs::exists(work / "given"))
      folders.push_back(work / "given");
    for (const auto& entry : fs::directory_iterator(work / "tmp"))
      folders.push_back(entry.path());
    return folders;
  }

  devserver::testing::DevServerProcess server;
  fs::path work;
  std::string out;
  std::string log;
};

TEST_P(BotModeTest, ExitsZeroOnlyWhenEveryStepPassedAndSaysWhereItStopped) {
  const BotCase& c = GetParam();
  EXPECT_EQ(RunBot(c), c.status) << log;
  if (c.summary.empty())
    EXPECT_EQ(out, "");
  else
    EXPECT_NE(out.find(c.summary), std::string::npos) << out;
  EXPECT_NE(log.find(c.log), std::string::npos) << log;
  const std::vector<fs::path> left = FoldersLeft();
  if (c.leavesTheGuest) {
    ASSERT_EQ(left.size(), 1u) << ::testing::PrintToString(left);
    EXPECT_TRUE(fs::exists(left[0] / "identity-session.json")) << left[0];
  } else {
    EXPECT_TRUE(left.empty()) << ::testing::PrintToString(left);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, BotModeTest,
    ::testing::Values(
        // Its own fresh folder, removed after the pass.
        BotCase{"Passes", "wait-scene Game\n", false, 0, ", 1 step, ", "", false},
        // Stopped by the time limit, naming the step; the folder stays to be looked at.
        BotCase{"WaitsForGood",
                "wait-scene Game\n# nothing has this path\nwait-object Nowhere/AtAll\n", false, 3,
                ", failed at line 3: wait-object Nowhere/AtAll: the run is still going after 5 s\n",
                "[error] the run is still going after 5 s, waiting at line 3", true},
        // Refused before the game starts: no guest, no folder.
        BotCase{"BadLine", "wait-scene Game\nfly away\n", false, 2, "",
                "line 2: unknown step \"fly\"", false},
        // Started again by the script in the folder it made, which the last start removes;
        // the summary counts every start's steps and requests.
        BotCase{"Restarts", "wait-scene Game\nwait-delivered\nrestart\nwait-scene Game\n", false, 0,
                ", 4 steps, ", "restarting the game", false},
        // A folder given is the bot's device: kept, with the guest in it, after a pass.
        BotCase{"GivenFolder", "wait-scene Game\nwait-delivered\n", true, 0, ", 2 steps, ", "",
                true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
