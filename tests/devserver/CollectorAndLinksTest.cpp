// The analytics collector, the short links and the social test-user list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/devserver/DevServerProcess.h"

namespace devserver::testing {
namespace {

// Each test gets its own server process with a fresh data folder, so stored events do not carry
// over between tests. The client is declared after the server because its initialiser calls
// server.Client().
class CollectorTest : public ::testing::Test {
 protected:
  // Every event carries one text and one number parameter. The number 12345678901 does not fit in
  // 32 bits, so narrowing it on the way would show when the stored parameters are compared.
  nlohmann::json Batch(const std::string& agent, const std::vector<std::string>& ids) {
    nlohmann::json events = nlohmann::json::array();
    for (const std::string& id : ids) {
      events.push_back(
          {{"id", id},
           {"name", "event_" + id},
           {"params",
            {{{"name", "CityLevel"}, {"value", "3"}}, {{"name", "Count"}, {"value", 12345678901}}}},
           {"clientTimeMs", 1}});
    }
    return {{"agent", agent}, {"events", events}};
  }
  // The query is appended as it is, so it has to bring its own question mark.
  nlohmann::json Stored(const std::string& query = "") {
    auto reply = server.Admin().Get("/admin/analytics/events" + query);
    EXPECT_EQ(reply.status, 200) << reply.body;
    return reply.Json()["events"];
  }

  DevServerProcess server;
  HttpsClient client = server.Client();
};

TEST_F(CollectorTest, EventsAreStoredOnceInArrivalOrderAndSurviveARestart) {
  auto first = client.PostJson("/analytics/v1/batch", Batch("analytics", {"a1", "a2"}));
  ASSERT_EQ(first.status, 200) << first.body;
  EXPECT_EQ(first.Json()["accepted"], 2);
  // A batch sent again after a lost reply, with one new event.
  auto again = client.PostJson("/analytics/v1/batch", Batch("analytics", {"a2", "a3"}));
  // Event a2 is known from the first batch and a3 is new, which gives one accepted and one
  // duplicate.
  EXPECT_EQ(again.Json()["accepted"], 1);
  EXPECT_EQ(again.Json()["duplicates"], 1);
  // The id a1 is already stored for the other agent and is still accepted: repeats are judged per
  // agent.
  ASSERT_EQ(client.PostJson("/analytics/v1/batch", Batch("crash", {"a1"})).Json()["accepted"], 1);

  auto events = Stored("?agent=analytics");
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0]["name"], "event_a1");
  EXPECT_EQ(events[2]["name"], "event_a3");
  EXPECT_EQ(events[0]["params"], (nlohmann::json{{{"name", "CityLevel"}, {"value", "3"}},
                                                 {{"name", "Count"}, {"value", 12345678901}}}));
  EXPECT_EQ(Stored().size(), 4u);

  server.Restart();
  // The restarted server may listen on another port, so the client made before the restart cannot
  // be relied on.
  HttpsClient restarted = server.Client();
  // Event a3 was stored before the restart, so a duplicate here shows that the known ids outlive
  // the process.
  EXPECT_EQ(
      restarted.PostJson("/analytics/v1/batch", Batch("analytics", {"a3"})).Json()["duplicates"],
      1);
  EXPECT_EQ(Stored("?agent=analytics").size(), 3u);
  ASSERT_EQ(server.Admin().Send("DELETE", "/admin/analytics/events").status, 200);
  EXPECT_TRUE(Stored().empty());
}

TEST_F(CollectorTest, AMalformedBatchIsRefusedWhole) {
  // The last batch pairs a valid event with one that has no id, so the empty store checked at the
  // end shows that no part of a refused batch is kept.
  const std::vector<nlohmann::json> bad = {
      {{"events", nlohmann::json::array()}},                  // no agent
      {{"agent", "analytics"}, {"events", "no"}},             // not a list
      {{"agent", "analytics"}, {"events", {{{"id", "x"}}}}},  // no name
      {{"agent", "analytics"},
       {"events", {{{"id", "x"}, {"name", "n"}, {"params", {{{"name", "p"}, {"value", 1.5}}}}}}}},
      {{"agent", "analytics"},
       {"events", {{{"id", "ok"}, {"name", "n"}}, {{"name", "missing id"}}}}},
  };
  for (const auto& batch : bad) {
    auto reply = client.PostJson("/analytics/v1/batch", batch);
    EXPECT_EQ(reply.status, 400) << batch.dump();
  }
  EXPECT_TRUE(Stored().empty());
}

TEST(ShortLinkTest, LinksAreUnguessableResolveAndRedirect) {
  DevServerProcess server;
  HttpsClient client = server.Client();
  const std::string domain = server.Overlay()["links"]["domain"];
  const nlohmann::json request = {{"deepLink", "https://store.example/store/&inviter=u1/"},
                                  {"domain", domain},
                                  {"androidPackage", "vellum.cask.app"},
                                  {"socialTitle", "Join"},
                                  {"socialDescription", "A city"},
                                  {"suffix", "UNGUESSABLE"}};
  auto made = client.PostJson("/links/v1/shorten", request);
  ASSERT_EQ(made.status, 200) << made.body;
  const std::string link = made.Json()["shortLink"];
  ASSERT_EQ(link.rfind("https://" + domain + "/", 0), 0u) << link;
  EXPECT_GE(link.size() - domain.size() - 9, 32u);
  // The same request has to give a different link the second time.
  EXPECT_NE(client.PostJson("/links/v1/shorten", request).Json()["shortLink"], link);

  auto resolved = client.Get("/links/v1/resolve?link=" + link);
  ASSERT_EQ(resolved.status, 200) << resolved.body;
  EXPECT_EQ(resolved.Json()["deepLink"], "https://store.example/store/&inviter=u1/");
  EXPECT_EQ(resolved.Json()["socialTitle"], "Join");
  // One extra character must find nothing, so a link resolves only by its whole text.
  EXPECT_EQ(client.Get("/links/v1/resolve?link=" + link + "x").status, 404);

  // The client already has the server's base address, so only the path from /l/ onwards is
  // requested.
  const std::string path = link.substr(link.find("/l/"));
  auto opened = client.Get(path);
  EXPECT_EQ(opened.status, 302);
  EXPECT_EQ(opened.Header("location"), "https://store.example/store/&inviter=u1/");

  for (const auto& [member, value] :
       std::vector<std::pair<std::string, nlohmann::json>>{{"deepLink", "javascript:alert(1)"},
                                                           {"domain", "evil.example/../x"},
                                                           {"domain", ""},
                                                           {"socialTitle", "line\nbreak"}}) {
    // Each case changes one member in a copy of the accepted request, so a 400 can only come from
    // that member.
    nlohmann::json bad = request;
    bad[member] = value;
    EXPECT_EQ(client.PostJson("/links/v1/shorten", bad).status, 400) << member;
  }
  auto shortSuffix = request;
  shortSuffix["suffix"] = "SHORT";
  // Asking for a short suffix has to bring exactly one warning in the reply.
  EXPECT_EQ(client.PostJson("/links/v1/shorten", shortSuffix).Json()["warnings"].size(), 1u);
}

TEST(SocialTestUsersTest, TheListNamesTheSeededUsers) {
  DevServerProcess server;
  auto reply = server.Client().Get("/social/v1/test-users");
  ASSERT_EQ(reply.status, 200);
  const auto users = reply.Json()["data"];
  // The size is checked first because an entry is indexed next.
  ASSERT_EQ(users.size(), 3u);
  EXPECT_EQ(users[0]["id"], "1000001");
  EXPECT_EQ(users[0]["first_name"], "Avery");
}

}  // namespace
}  // namespace devserver::testing
