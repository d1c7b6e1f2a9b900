// State kept in the data directory survives a restart of the server.
#include <gtest/gtest.h>

#include "tests/devserver/DevServerProcess.h"

namespace devserver::testing {
namespace {

TEST(RestartTest, AccountsTokensKeysAndServiceStateSurvive) {
  DevServerProcess server;
  auto client = server.Client();
  std::string pin = server.Pin();
  auto email = client
                   .PostJson("/identity/v1/signup/email",
                             {{"email", "kept@example.com"}, {"password", "kept password"}})
                   .Json();
  TestAccount guest = server.SignUpAnonymous();
  std::string social =
      client.PostJson("/social/v1/login", {{"userId", "1000001"}}).Json()["accessToken"];
  std::string deviceId = client
                             .PostJson("/push/v1/register", {{"externalUserId", guest.uid}},
                                       {"Authorization: Bearer " + guest.idToken})
                             .Json()["deviceId"];
  ASSERT_EQ(server.Admin().Send("PUT", "/admin/remote-config", R"({"tutorial_type":"B"})").status,
            200);
  ASSERT_EQ(client.Post("/api/v1/player", "", {"id-token: " + guest.idToken}).status, 200);

  server.Restart();
  auto restarted = server.Client();
  EXPECT_EQ(server.Pin(), pin) << "the TLS key is kept";
  auto signIn = restarted.PostJson("/identity/v1/signin/email",
                                   {{"email", "kept@example.com"}, {"password", "kept password"}});
  ASSERT_EQ(signIn.status, 200);
  EXPECT_EQ(signIn.Json()["uid"], email["uid"]);
  // Tokens issued before the restart still verify: the signing key is kept.
  auto player = restarted.Get("/api/v1/player", {"id-token: " + guest.idToken});
  EXPECT_EQ(player.status, 200) << "the game's player was kept";
  EXPECT_EQ(restarted.PostJson("/identity/v1/token", {{"refreshToken", guest.refreshToken}}).status,
            200);
  EXPECT_EQ(restarted.Get("/social/v1/me?fields=name", {"Authorization: Bearer " + social}).status,
            200);
  EXPECT_EQ(restarted.Get("/remote-config/v1/values").Json()["entries"]["tutorial_type"], "B");
  server.Admin().PostJson("/admin/push", {{"externalUserId", guest.uid}, {"title", "after"}});
  auto messages =
      restarted
          .Get("/push/v1/poll?deviceId=" + deviceId, {"Authorization: Bearer " + guest.idToken})
          .Json()["messages"];
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0]["title"], "after");
}

TEST(RestartTest, PinMatchesTheServedKeyAndAnotherPinIsRefused) {
  DevServerProcess server;
  EXPECT_EQ(server.Pin().size(), 540u) << "2048-bit PKCS #1 key as hex";
  EXPECT_EQ(server.Client().Get("/").status, 200);
  DevServerProcess other;
  HttpsClient wrongPin(server.BaseUrl(), other.Pin());
  auto reply = wrongPin.Get("/");
  EXPECT_EQ(reply.curlCode, 90);  // CURLE_SSL_PINNEDPUBKEYNOTMATCH
}

}  // namespace
}  // namespace devserver::testing
