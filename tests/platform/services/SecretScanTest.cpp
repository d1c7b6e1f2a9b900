#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Clock.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/services/IdentityClient.h"
#include "platform/services/PrivateFile.h"
#include "platform/services/PushClient.h"
#include "platform/services/ServiceWorker.h"
#include "platform/services/SocialClient.h"
#include "tests/platform/services/support/LogRecorder.h"
#include "tests/platform/services/support/ServicesDevServer.h"

// A whole round of sign-ins, a link, tokens, a push registration and analytics, after which no
// token, refresh token, password or access token may be found in the log or in any file of the
// data directory other than the two private files that exist to keep the sign-ins.
namespace services {
namespace {

using testing::Await;
using testing::LogRecorder;
using testing::RunUntil;
using testing::ServicesDevServer;
using testing::TempDataDir;

class SecretScanTest : public ::testing::Test {
 protected:
  LogRecorder log;
  ServicesDevServer server;
  TempDataDir dir;
  engine::MainThreadQueue queue;
  engine::SystemClock clock;
  std::shared_ptr<ServiceWorker> worker = std::make_shared<ServiceWorker>();
};

TEST_F(SecretScanTest, NoSecretReachesTheLogOrTheOtherFiles) {
  std::vector<std::string> secrets;
  const std::string password = "hunter2-secret-password";
  secrets.push_back(password);
  {
    IdentityClient identity(server.Settings(), dir.Path(), queue, worker);
    SocialClient social(server.Settings(), dir.Path(), queue, worker);
    PushClient push(server.Settings(), dir.Path(), queue, worker);
    AnalyticsClient analytics("analytics", server.Settings(), dir.Path(), worker, clock);

    auto guest =
        Await<IdentityAccount>(queue, [&](auto done) { identity.SignInAnonymously(done); });
    ASSERT_TRUE(guest.IsSucceeded());
    const std::string id = server.NewSocialUser("Quinn");
    auto login = Await<SocialAccessToken>(
        queue, [&](auto done) { social.LogInAs(id, {"public_profile"}, done); });
    ASSERT_TRUE(login.IsSucceeded());
    secrets.push_back(login.Value().token);
    ASSERT_TRUE(Await<IdentityAccount>(queue, [&](auto done) {
                  identity.LinkWithCredential({login.Value().token}, done);
                }).IsSucceeded());
    auto token = Await<std::string>(queue, [&](auto done) { identity.GetIdToken(true, done); });
    ASSERT_TRUE(token.IsSucceeded());
    secrets.push_back(token.Value());
    ASSERT_TRUE(Await<Nothing>(queue, [&](auto done) {
                  push.SetExternalUserId(guest.Value().uid, token.Value(), done);
                }).IsSucceeded());
    analytics.LogEvent(AnalyticsEvent{"scan_probe", {{"FirebaseUID", guest.Value().uid}}});

    identity.SignOut();
    auto wrong = Await<IdentityAccount>(
        queue, [&](auto done) { identity.SignInWithEmail("nobody@example.com", password, done); });
    EXPECT_TRUE(wrong.IsFaulted());
    auto created = Await<IdentityAccount>(queue, [&](auto done) {
      identity.CreateUserWithEmail("scan-" + guest.Value().uid + "@example.com", password, done);
    });
    ASSERT_TRUE(created.IsSucceeded());
    const std::string session =
        PrivateFile::Read(dir.Path() / IdentityClient::kSessionFileName).value_or("");
    const auto start = session.find("\"refreshToken\":\"");
    ASSERT_NE(start, std::string::npos);
    const auto from = start + 16;
    secrets.push_back(session.substr(from, session.find('"', from) - from));
    RunUntil(
        queue, [] { return false; }, 300);
  }

  for (const std::string& secret : secrets) {
    ASSERT_GE(secret.size(), 16u);
    EXPECT_FALSE(log.Contains(secret)) << "a secret is in the log";
  }
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Path())) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file() || name == IdentityClient::kSessionFileName ||
        name == SocialClient::kLoginFileName)
      continue;
    const std::string content = PrivateFile::Read(entry.path()).value_or("");
    for (const std::string& secret : secrets)
      EXPECT_EQ(content.find(secret), std::string::npos) << "a secret is in " << name;
  }
}

}  // namespace
}  // namespace services
