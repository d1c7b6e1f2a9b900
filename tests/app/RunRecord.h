#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sqlite3.h>
#include <nlohmann/json.hpp>

#include "tests/devserver/DevServerProcess.h"

// What a whole run sent, normalised so that runs compare with a checked-in record: the
// analytics events in the collector's order, the scenes loaded, the distinct requests and the
// keys the run added to or removed from the player's store. Needs QM_EXPECTED_DIR for
// ExpectRecord.
namespace app::testing {

class RunRecord {
 public:
  explicit RunRecord(const devserver::testing::DevServerProcess& server) : m_server(server) {}

  // The analytics agent's events since the last call, one line each: name, then its
  // parameters; account ids read "<uid>".
  std::vector<std::string> TakeEvents() const {
    auto reply = m_server.Admin().Get("/admin/analytics/events?agent=analytics");
    EXPECT_EQ(reply.status, 200);
    if (std::getenv("QM_DEBUG_EVENTS"))
      std::fprintf(stderr, "%s\n", reply.body.c_str());
    m_server.Admin().Send("DELETE", "/admin/analytics/events");
    std::vector<std::string> lines;
    const nlohmann::json answer = nlohmann::json::parse(reply.body);
    for (const auto& event : answer["events"]) {
      std::string line = event["name"].get<std::string>();
      for (const auto& parameter : event["params"]) {
        const std::string name = parameter["name"];
        std::string value = parameter["value"].is_string() ? parameter["value"].get<std::string>()
                                                           : parameter["value"].dump();
        if (name == "FirebaseUID" || name == "uid")
          value = "<uid>";
        line += " " + name + "=" + value;
      }
      lines.push_back(line);
    }
    SortConcurrentSteps(lines);
    return lines;
  }

  // The social profile and the identity answer to the social credential arrive in either
  // order, and each sends its funnel step: such neighbours are compared sorted.
  static void SortConcurrentSteps(std::vector<std::string>& lines) {
    const std::string social = "open_game login_step=07_[FB]_0";
    auto isSocial = [&social](const std::string& line) { return line.rfind(social, 0) == 0; };
    for (auto first = lines.begin(); first != lines.end();) {
      first = std::find_if(first, lines.end(), isSocial);
      auto last = std::find_if_not(first, lines.end(), isSocial);
      std::sort(first, last);
      first = last;
    }
  }

  static std::vector<std::string> Scenes(const std::string& log) {
    std::vector<std::string> scenes;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
      const size_t at = line.find("scene \"");
      if (at != std::string::npos)
        scenes.push_back(line.substr(at));
    }
    return scenes;
  }

  // The requests the game port answered since the last call, oldest first, as "METHOD path
  // status" with numbers in paths read "<n>" and store orders "<order>". The push poll comes by the clock, so only long
  // runs meet it: left out.
  std::vector<std::string> TakeRequestsInOrder() const {
    auto reply = m_server.Admin().Get("/admin/requests");
    EXPECT_EQ(reply.status, 200);
    m_server.Admin().Send("DELETE", "/admin/requests");
    std::vector<std::string> lines;
    const nlohmann::json answer = nlohmann::json::parse(reply.body);
    for (const auto& entry : answer["requests"]) {
      if (entry["path"] == "/push/v1/poll")
        continue;
      // Store order ids are drawn anew by every purchase.
      const std::string path = std::regex_replace(
          std::regex_replace(entry["path"].get<std::string>(), std::regex("/[0-9]+(?=/|$)"),
                             "/<n>"),
          std::regex("(/store/v1/purchases/)[^/]+"), "$1<order>");
      lines.push_back(entry["method"].get<std::string>() + " " + path + " " +
                      std::to_string(entry["status"].get<int>()));
    }
    return lines;
  }

  // The same, distinct and sorted: requests in parallel answer in any order, and analytics
  // batches and downloads split by timing.
  std::vector<std::string> TakeRequests() const { return Distinct(TakeRequestsInOrder()); }
  static std::vector<std::string> Distinct(const std::vector<std::string>& inOrder) {
    const std::set<std::string> distinct(inOrder.begin(), inOrder.end());
    return {distinct.begin(), distinct.end()};
  }

  // Every key of the player's key-value store in `dataDir` with its kind and value.
  static std::map<std::string, std::string> ReadStore(const std::filesystem::path& dataDir) {
    std::map<std::string, std::string> entries;
    const std::filesystem::path file = dataDir / "preferences.db";
    sqlite3* db = nullptr;
    if (!std::filesystem::exists(file) ||
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
      sqlite3_close(db);
      return entries;
    }
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, kind, quote(value) FROM kv", -1, &select, nullptr) ==
        SQLITE_OK) {
      while (sqlite3_step(select) == SQLITE_ROW)
        entries[reinterpret_cast<const char*>(sqlite3_column_text(select, 0))] =
            std::to_string(sqlite3_column_int(select, 1)) + ":" +
            reinterpret_cast<const char*>(sqlite3_column_text(select, 2));
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    return entries;
  }

  // "+key" for a key added, "-key" for one removed (changed values are left out: some hold
  // times).
  static std::vector<std::string> StoreWrites(const std::map<std::string, std::string>& before,
                                              const std::map<std::string, std::string>& after) {
    std::vector<std::string> writes;
    for (const auto& [key, value] : after) {
      if (before.count(key) == 0)
        writes.push_back("+" + key);
    }
    for (const auto& [key, value] : before)
      if (after.count(key) == 0)
        writes.push_back("-" + key);
    std::sort(writes.begin(), writes.end(),
              [](const std::string& a, const std::string& b) { return a.substr(1) < b.substr(1); });
    return writes;
  }

  // The record of a run as the checked-in file holds it.
  std::string Record(const std::string& log, const std::vector<std::string>& storeWrites) const {
    return Record(log, storeWrites, TakeRequestsInOrder());
  }
  // The same with the requests a test has already taken, in order.
  std::string Record(const std::string& log, const std::vector<std::string>& storeWrites,
                     const std::vector<std::string>& requestsInOrder) const {
    std::string text = "# events\n";
    for (const auto& line : TakeEvents())
      text += line + "\n";
    text += "# scenes\n";
    for (const auto& line : Scenes(log))
      text += line + "\n";
    text += "# requests\n";
    for (const auto& line : Distinct(requestsInOrder))
      text += line + "\n";
    text += "# key-value writes\n";
    for (const auto& line : storeWrites)
      text += line + "\n";
    return text;
  }

  static void ExpectRecord(const std::string& name, const std::string& actual) {
    const std::filesystem::path expected = std::filesystem::path(QM_EXPECTED_DIR) / (name + ".txt");
    if (std::getenv("QM_UPDATE_EXPECTED") != nullptr)
      std::ofstream(expected) << actual;
    std::ifstream file(expected);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str(), actual) << "record " << expected
                                  << " (QM_UPDATE_EXPECTED=1 writes it anew)";
  }

 private:
  const devserver::testing::DevServerProcess& m_server;
};

}  // namespace app::testing
