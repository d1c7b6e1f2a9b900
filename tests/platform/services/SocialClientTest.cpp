#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/MainThreadQueue.h"
#include "platform/services/ServiceWorker.h"
#include "platform/services/SocialClient.h"
#include "tests/platform/services/support/LogRecorder.h"
#include "tests/platform/services/support/ServicesDevServer.h"

// The social-network client against the fixture's social emulator.
namespace services {
namespace {

using testing::Await;
using testing::LogRecorder;
using testing::RunUntil;
using testing::ServicesDevServer;
using testing::TempDataDir;

class SocialClientTest : public ::testing::Test {
 protected:
  std::unique_ptr<SocialClient> NewClient(ServiceSettings settings) {
    return std::make_unique<SocialClient>(std::move(settings), dir.Path(), queue, worker);
  }
  std::unique_ptr<SocialClient> NewClient() { return NewClient(server.Settings()); }

  Outcome<SocialAccessToken> LogIn(SocialClient& client, const std::string& id) {
    return Await<SocialAccessToken>(queue, [&](auto done) {
      client.LogInAs(id, {"public_profile", "email", "user_friends"}, done);
    });
  }

  LogRecorder log;
  ServicesDevServer server;
  TempDataDir dir;
  engine::MainThreadQueue queue;
  std::shared_ptr<ServiceWorker> worker = std::make_shared<ServiceWorker>();
};

TEST_F(SocialClientTest, ChooserListsTheTestUsersAndLoginIsKeptUntilLogOut) {
  const std::string id = server.NewSocialUser("Jordan");
  auto client = NewClient();
  ASSERT_TRUE(Await<Nothing>(queue, [&](auto done) { client->Init(done); }).IsSucceeded());
  EXPECT_TRUE(client->IsInitialized());
  EXPECT_FALSE(client->IsLoggedIn());

  auto users =
      Await<std::vector<SocialTestUser>>(queue, [&](auto done) { client->TestUsers(done); });
  ASSERT_TRUE(users.IsSucceeded());
  bool listed = false;
  for (const SocialTestUser& user : users.Value())
    listed = listed || (user.id == id && user.firstName == "Jordan");
  EXPECT_TRUE(listed);

  auto login = LogIn(*client, id);
  ASSERT_TRUE(login.IsSucceeded()) << login.Error().code;
  EXPECT_EQ(login.Value().userId, id);
  EXPECT_EQ(login.Value().grantedPermissions.size(), 3u);
  ASSERT_TRUE(client->CurrentAccessToken());
  EXPECT_EQ(client->CurrentAccessToken()->token, login.Value().token);

  struct stat info {};
  ASSERT_EQ(::stat((dir.Path() / SocialClient::kLoginFileName).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  auto nextRun = NewClient();
  ASSERT_TRUE(nextRun->IsLoggedIn());
  EXPECT_EQ(nextRun->CurrentAccessToken()->userId, id);

  nextRun->LogOut();
  EXPECT_FALSE(nextRun->IsLoggedIn());
  ASSERT_TRUE(RunUntil(
      queue, [&] { return !std::filesystem::exists(dir.Path() / SocialClient::kLoginFileName); }));
  EXPECT_FALSE(NewClient()->IsLoggedIn());
  EXPECT_FALSE(log.Contains(login.Value().token));
}

TEST_F(SocialClientTest, ProfileQueryAndPictureOfTheLoggedInUser) {
  const std::string id = server.NewSocialUser("Alexandria");
  auto client = NewClient();
  auto notYet =
      Await<std::string>(queue, [&](auto done) { client->GraphGet("/me?fields=friends", done); });
  ASSERT_TRUE(notYet.IsFaulted());
  EXPECT_EQ(notYet.Error().code, errors::kNotLoggedIn);

  ASSERT_TRUE(LogIn(*client, id).IsSucceeded());
  auto me = Await<std::string>(queue, [&](auto done) {
    client->GraphGet("/me?fields=name,first_name,last_name,friends", done);
  });
  ASSERT_TRUE(me.IsSucceeded()) << me.Error().code;
  const auto profile = nlohmann::json::parse(me.Value());
  EXPECT_EQ(profile["id"], id);
  EXPECT_EQ(profile["first_name"], "Alexandria");
  EXPECT_TRUE(profile.contains("friends"));

  auto picture = Await<net::DecodedImage>(
      queue, [&](auto done) { client->DownloadPicture(id, "large", done); });
  ASSERT_TRUE(picture.IsSucceeded()) << picture.Error().code;
  EXPECT_EQ(picture.Value().width, 200);
  EXPECT_EQ(picture.Value().height, 200);

  struct Case {
    std::string id;
    std::string type;
    std::string code;
  };
  const std::vector<Case> refused = {
      {"../me", "large", errors::kInvalidArgument},
      {id, "huge", errors::kInvalidArgument},
      {"1", "large", "OAuthException"},  // no such user
  };
  for (const Case& c : refused) {
    auto answer = Await<net::DecodedImage>(
        queue, [&](auto done) { client->DownloadPicture(c.id, c.type, done); });
    ASSERT_TRUE(answer.IsFaulted()) << c.id;
    EXPECT_EQ(answer.Error().code, c.code) << c.id;
  }
  auto offHost =
      Await<std::string>(queue, [&](auto done) { client->GraphGet("//evil.example/me", done); });
  ASSERT_TRUE(offHost.IsFaulted());
  EXPECT_EQ(offHost.Error().code, errors::kInvalidArgument);
}

TEST_F(SocialClientTest, UnknownUserAndUnattendedSetting) {
  auto client = NewClient();
  auto unknown = LogIn(*client, "999999999");
  ASSERT_TRUE(unknown.IsFaulted());
  EXPECT_EQ(unknown.Error().code, "UNKNOWN_USER");
  EXPECT_FALSE(client->IsLoggedIn());
  EXPECT_FALSE(client->UnattendedUserId());

  ServiceSettings unattended = server.Settings();
  unattended.socialUnattendedUser = "1000001";
  EXPECT_EQ(NewClient(unattended)->UnattendedUserId(), "1000001");
}

}  // namespace
}  // namespace services
