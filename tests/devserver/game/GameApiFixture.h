/*
 * Gives each test a game server on its own temporary data directory, with helpers that send
 * requests to it in process. Call builds a request and returns the raw response, Ok and Admin also
 * expect status 200 and parse the reply, and NewPlayer and SetPlayer build on those two. The
 * requests carry the fixture's own clock, so time stands still unless a test changes it.
 */
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "devserver/game/GameApi.h"

namespace devserver::test {

using Json = nlohmann::ordered_json;

// A GameApi on a fresh data dir, with the repository's tables and a fixed seed.
class GameApiFixture : public ::testing::Test {
 protected:
  static constexpr int64_t kNow = 1'700'000'000'000;

  void SetUp() override {
    std::random_device rd;
    // Random numbers in the name keep tests that run at the same time out of each other's data.
    m_dir = std::filesystem::temp_directory_path() /
            ("qm-game-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(m_dir);
    // The rules file has to exist before the server is created, because the server reads it when
    // it opens.
    const Json rules = Rules();
    if (!rules.is_null())
      std::ofstream(m_dir / "game-rules.json") << rules.dump();
    api = std::make_unique<GameApi>(m_dir.string(), QM_TABLES_DIR, 7);
  }
  // Members laid over the server's rules data (its "game-rules.json"); null keeps them.
  virtual Json Rules() const { return nullptr; }
  void TearDown() override {
    // Closes the server before its directory is deleted from under it.
    api.reset();
    std::filesystem::remove_all(m_dir);
  }

  ApiResponse Call(const std::string& method, const std::string& route,
                   const std::string& body = "", const std::string& uid = "alice",
                   std::multimap<std::string, std::string> query = {}) {
    ApiRequest r;
    r.method = method;
    r.route = route;
    r.query = std::move(query);
    r.body = body;
    r.uid = uid;
    // Alice alone has a social id, so other players can be used to test the case without one.
    r.facebookId = uid == "alice" ? "1234567890123" : "";
    r.displayName = uid;
    r.nowMs = now;
    return api->Handle(r);
  }
  // The reply as JSON, expecting status 200.
  Json Ok(const std::string& method, const std::string& route, const std::string& body = "",
          const std::string& uid = "alice", std::multimap<std::string, std::string> query = {}) {
    ApiResponse r = Call(method, route, body, uid, std::move(query));
    EXPECT_EQ(r.status, 200) << method << " " << route << ": " << r.body;
    // With exceptions turned off, a body that isn't JSON gives a discarded value instead of ending
    // the test with a throw.
    return Json::parse(r.body, nullptr, false);
  }
  Json Admin(const std::string& action, const Json& body = Json::object()) {
    ApiResponse r = api->Admin(action, body.dump(), now);
    EXPECT_EQ(r.status, 200) << action << ": " << r.body;
    return Json::parse(r.body, nullptr, false);
  }
  Json NewPlayer(const std::string& uid = "alice") { return Ok("POST", "/player", "", uid); }
  Json SetPlayer(const std::string& uid, Json fields) {
    fields["uid"] = uid;
    return Admin("set-player", fields);
  }
  static std::vector<std::string> Keys(const Json& record) {
    std::vector<std::string> keys;
    for (auto it = record.begin(); it != record.end(); ++it)
      keys.push_back(it.key());
    return keys;
  }

  // The data directory, and a new GameApi on it (it reads game-rules.json from there).
  const std::filesystem::path& Dir() const { return m_dir; }
  void Reopen() {
    // Without this reset, the new server would be built on the directory while the old one was
    // still open.
    api.reset();
    api = std::make_unique<GameApi>(m_dir.string(), QM_TABLES_DIR, 7);
  }

  int64_t now = kNow;
  std::unique_ptr<GameApi> api;

 private:
  std::filesystem::path m_dir;
};

}  // namespace devserver::test
