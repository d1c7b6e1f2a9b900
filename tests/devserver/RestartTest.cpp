// State kept in the data directory survives a restart of the server.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "devserver/server/DevServer.h"
#include "tests/devserver/DevServerProcess.h"

namespace devserver::testing {
namespace {

// Leaves state with each service, restarts, then reads it back. The values saved before the
// restart (pin, uid, tokens, deviceId) are what ties the two halves together.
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
  // B differs from the A that a fresh server serves, so a lost configuration would show up in the
  // check after the restart.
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
  // The push is sent after the restart to a device registered before it, so its delivery shows
  // that the registration was kept.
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
  // 540 hex digits are 270 bytes: a 256-byte modulus with its leading zero, a 3-byte exponent and
  // 10 bytes of DER headers.
  EXPECT_EQ(server.Pin().size(), 540u) << "2048-bit PKCS #1 key as hex";
  // The matching pin is tried first, so the failure below comes from the pin and not from a server
  // that cannot be reached.
  EXPECT_EQ(server.Client().Get("/").status, 200);
  DevServerProcess other;
  // The second server lends only its pin; the address is still that of the first.
  HttpsClient wrongPin(server.BaseUrl(), other.Pin());
  auto reply = wrongPin.Get("/");
  EXPECT_EQ(reply.curlCode, 90);  // CURLE_SSL_PINNEDPUBKEYNOTMATCH
}

// A stop that comes as soon as the server has started must end it; the listener threads may not
// have run yet. The starts and stops run in a child process, so a hang fails instead of stalling.
TEST(RestartTest, AStopRightAfterTheStartEndsTheServer) {
  // mkdtemp replaces the X characters in place, so the string must be writable and holds the real
  // directory name afterwards.
  std::string pattern = (std::filesystem::temp_directory_path() / "qm-devserver-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path dataDir = pattern;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    try {
      DevServer::Options options;
      options.dataDir = dataDir;
      options.tablesDir = std::filesystem::path(QM_SOURCE_DIR) / "content" / "tables";
      options.passwordIterations = 1000;
      // Whether the listener threads have run when Stop is called depends on timing, so one round
      // could miss the case; twenty give it more chances.
      for (int i = 0; i < 20; ++i) {
        DevServer server(options);
        server.Start();
        server.Stop();
      }
    } catch (const std::exception& error) {
      fprintf(stderr, "%s\n", error.what());
      // _exit keeps the child from returning into the test runner and going on with the remaining
      // tests, and skips the exit handlers it inherited through fork.
      _exit(1);
    }
    _exit(0);
  }
  int status = 0;
  pid_t ended = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  // With WNOHANG, waitpid returns 0 while the child runs, its pid once it has ended and -1 on an
  // error. Only 0 keeps the loop polling.
  while ((ended = waitpid(child, &status, WNOHANG)) == 0 &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // The deadline has passed. The second wait reaps the killed child, and its result is not stored
  // in ended, so the assertion below still sees the hang.
  if (ended == 0) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  // Done before the assertions, because a failing ASSERT_NE returns at once and would leave the
  // directory behind.
  std::filesystem::remove_all(dataDir);
  ASSERT_NE(ended, 0) << "a stopped server kept running";
  // WIFEXITED is false when a signal ended the child, so a crash fails here just as the exit code
  // 1 from the catch block does.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

}  // namespace
}  // namespace devserver::testing
