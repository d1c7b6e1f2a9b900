#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/devserver/DevServerProcess.h"

extern char** environ;

// Many bots (`quillmere --bot`) started at once against one devserver, each a new guest in a
// data folder of its own, playing the same script as a player would. Every bot must pass, and
// the server must stay up, answer every request they sent without a server error and hold one
// player per bot, each with what that bot's script brought it to.
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

std::string ReadText(const fs::path& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The end of a log, where a failed run says why.
std::string Tail(const std::string& text, size_t characters = 3000) {
  return text.size() <= characters ? text : "..." + text.substr(text.size() - characters);
}

struct Bot {
  pid_t pid = -1;
  fs::path out;
  fs::path log;
  int status = -1;
  double seconds = 0;
};

class BotLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    work = fs::temp_directory_path() / ("qm-bot-load-" + std::to_string(::getpid()));
    fs::remove_all(work);
    fs::create_directories(work / "tmp");
    auto config =
        server.Admin().Send("PUT", "/admin/remote-config", Json{{"login_menu_type", "B"}}.dump(),
                            {"Content-Type: application/json"});
    ASSERT_EQ(config.status, 200) << config.body;
    std::ofstream(work / "settings.json") << server.Overlay().dump();
    ASSERT_EQ(server.Admin().Send("DELETE", "/admin/requests").status, 200);
  }
  void TearDown() override {
    for (Bot& bot : bots)
      if (bot.status < 0 && bot.pid > 0) {
        ::kill(bot.pid, SIGKILL);
        ::waitpid(bot.pid, nullptr, 0);
      }
    fs::remove_all(work);
  }

  // A bot with no data folder of its own, so it makes a fresh one (under `work`/tmp); its
  // summary to bot-N.out, its log to bot-N.log.
  void Launch(int index) {
    Bot bot;
    bot.out = work / ("bot-" + std::to_string(index) + ".out");
    bot.log = work / ("bot-" + std::to_string(index) + ".log");
    const std::vector<std::string> args = {QM_QUILLMERE,
                                           "--bot",
                                           QM_BOT_SCRIPT,
                                           "--time-limit",
                                           std::to_string(kBotTimeLimitSeconds),
                                           "--content",
                                           QM_CONTENT_DIR,
                                           "--settings",
                                           (work / "settings.json").string()};
    std::vector<std::string> environment = {"TMPDIR=" + (work / "tmp").string(),
                                            "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string variable = *entry;
      if (variable.rfind("TMPDIR=", 0) != 0 && variable.rfind("SDL_", 0) != 0)
        environment.push_back(variable);
    }
    std::vector<char*> argv = Pointers(args);
    std::vector<char*> envp = Pointers(environment);
    bot.pid = ::fork();
    ASSERT_GE(bot.pid, 0) << "cannot start a bot";
    if (bot.pid == 0) {
      // A test that is killed takes its bots with it.
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      const int out = ::open(bot.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int log = ::open(bot.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out < 0 || log < 0 || ::dup2(out, STDOUT_FILENO) < 0 || ::dup2(log, STDERR_FILENO) < 0)
        ::_exit(127);
      ::execve(argv[0], argv.data(), envp.data());
      ::_exit(127);
    }
    bots.push_back(bot);
  }

  // Every bot's exit, and how long after the start it came.
  void WaitForEveryBot(Clock::time_point started) {
    size_t left = bots.size();
    while (left > 0) {
      int status = 0;
      const pid_t pid = ::waitpid(-1, &status, 0);
      ASSERT_GT(pid, 0) << "lost a bot";
      for (Bot& bot : bots)
        if (bot.pid == pid) {
          bot.status = status;
          bot.seconds = std::chrono::duration<double>(Clock::now() - started).count();
          --left;
        }
    }
  }

  Json AdminJson(const std::string& method, const std::string& path, const Json& body = {}) {
    auto reply = server.Admin().Send(method, path, body.is_null() ? "" : body.dump(),
                                     {"Content-Type: application/json"});
    EXPECT_EQ(reply.status, 200) << method << " " << path << ": " << reply.body;
    return Json::parse(reply.body, nullptr, false);
  }

  // The requests the server has answered so far, once it holds `expected` or past a bound: a
  // long poll of a push channel that a bot left open is journaled once it is answered.
  Json JournalOnceItHolds(size_t expected) {
    const auto bound = Clock::now() + std::chrono::seconds(60);
    Json journal = AdminJson("GET", "/admin/requests");
    while (journal["requests"].size() < expected && Clock::now() < bound) {
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
      journal = AdminJson("GET", "/admin/requests");
    }
    return journal;
  }

  // The player the game pins as `uid`'s attack target, as the server holds it now.
  Json RivalOf(const std::string& uid) {
    const Json minted =
        AdminJson("POST", "/admin/identity/token", {{"uid", uid}, {"expiresInSec", 600}});
    auto reply = server.Client().Send("GET", "/api/v1/attacklist", "",
                                      {"id-token: " + minted.value("idToken", "")});
    const Json list = Json::parse(reply.body, nullptr, false);
    if (reply.status != 200 || !list.contains("randomPlayer") || list["randomPlayer"].empty())
      return Json();
    return AdminJson("POST", "/admin/game/player", {{"uid", list["randomPlayer"][0]["_id"]}});
  }

  static std::vector<char*> Pointers(const std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (const std::string& text : texts)
      pointers.push_back(const_cast<char*>(text.c_str()));
    pointers.push_back(nullptr);
    return pointers;
  }

  static constexpr int kBotTimeLimitSeconds = 900;

  devserver::testing::DevServerProcess server;
  fs::path work;
  std::vector<Bot> bots;
};

// "bot: FILE, N steps, R requests, S s, passed": the requests it counted, or -1.
long RequestsOf(const std::string& summary) {
  const size_t comma = summary.find(" steps, ");
  return comma == std::string::npos ? -1 : std::atol(summary.c_str() + comma + 8);
}

TEST_F(BotLoadTest, EveryBotPlaysItsScriptAsANewGuestAgainstOneServerAtOnce) {
  const auto started = Clock::now();
  for (int i = 0; i < QM_BOT_COUNT; ++i)
    Launch(i);
  ASSERT_EQ(bots.size(), static_cast<size_t>(QM_BOT_COUNT));
  WaitForEveryBot(started);

  long requests = 0;
  const Bot* slowest = &bots.front();
  for (const Bot& bot : bots) {
    const std::string summary = ReadText(bot.out);
    SCOPED_TRACE(bot.out.filename().string() + ": " + summary);
    EXPECT_TRUE(WIFEXITED(bot.status) && WEXITSTATUS(bot.status) == 0)
        << "status " << bot.status << "\n"
        << Tail(ReadText(bot.log));
    EXPECT_EQ(summary.rfind("bot: ", 0), 0u);
    EXPECT_NE(summary.find(", passed\n"), std::string::npos);
    const long counted = RequestsOf(summary);
    EXPECT_GT(counted, 0);
    requests += std::max(counted, 0L);
    if (bot.seconds > slowest->seconds)
      slowest = &bot;
  }
  const double total = std::chrono::duration<double>(Clock::now() - started).count();
  std::printf("%d bots: %.1f s in all, the slowest %.1f s (%s), %ld requests\n", QM_BOT_COUNT,
              total, slowest->seconds, slowest->out.filename().c_str(), requests);
  EXPECT_TRUE(fs::is_empty(work / "tmp")) << "a passed bot removes its data folder";

  const Json accounts = AdminJson("GET", "/admin/identity/accounts")["accounts"];
  // A message to each player answers the long polls the bots left open at once.
  for (const Json& account : accounts)
    AdminJson("POST", "/admin/push",
              {{"externalUserId", account.at("uid")}, {"title", "end"}, {"body", "of the run"}});
  const Json journal = JournalOnceItHolds(static_cast<size_t>(requests));
  EXPECT_EQ(journal["requests"].size(), static_cast<size_t>(requests))
      << "every request a bot sent was answered";
  std::map<std::string, int> serverErrors;
  for (const Json& entry : journal["requests"])
    if (entry["status"].get<int>() >= 500)
      ++serverErrors[entry["method"].get<std::string>() + " " + entry["path"].get<std::string>() +
                     " " + std::to_string(entry["status"].get<int>())];
  EXPECT_TRUE(serverErrors.empty()) << ::testing::PrintToString(serverErrors);
  EXPECT_EQ(server.Client().Get("/").status, 200) << "the server is still up";

  // One guest a bot, each with its own player at the script's end and its own rival: a request
  // answered for the wrong player, or a rival made twice over, would show in another's city,
  // name or rival.
  std::set<std::string> uids;
  for (const Json& account : accounts)
    uids.insert(account.at("uid").get<std::string>());
  EXPECT_EQ(uids.size(), static_cast<size_t>(QM_BOT_COUNT));
  std::set<std::string> rivals;
  for (const std::string& uid : uids) {
    SCOPED_TRACE(uid);
    const Json player = AdminJson("POST", "/admin/game/player", {{"uid", uid}});
    EXPECT_EQ(player.value("_id", ""), uid);
    EXPECT_EQ(player.value("name", ""), "Wanderer");
    EXPECT_EQ(player.value("starCount", 0), 21);
    EXPECT_EQ(player["city"].value("cityLevel", 0), 2) << "the first city finished";
    const Json rival = RivalOf(uid);
    ASSERT_TRUE(rival.is_object()) << "no pinned rival";
    EXPECT_EQ(rival.value("name", ""), "Rival");
    EXPECT_EQ(rival.value("shieldCount", -1), 0) << "its one shield taken by this bot's attack";
    EXPECT_TRUE(rivals.insert(rival.value("_id", "")).second) << "a rival two bots share";
  }
}

}  // namespace
