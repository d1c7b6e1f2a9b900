#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/services/IdentityClient.h"
#include "platform/services/LaunchRequest.h"
#include "platform/services/PushClient.h"
#include "platform/services/ServiceWorker.h"
#include "platform/services/ShortLinkClient.h"
#include "tests/platform/services/support/ServicesDevServer.h"

// Push delivery and short links against the fixture's emulators.
namespace services {
namespace {

using testing::Await;
using testing::RunUntil;
using testing::ServicesDevServer;
using testing::TempDataDir;

class PushAndLinksTest : public ::testing::Test {
 protected:
  void TearDown() override { LaunchRequest::Current().Clear(); }

  // A guest of its own and its ID token.
  std::pair<std::string, std::string> Guest() {
    IdentityClient identity(server.Settings(), dir.Path(), queue, worker);
    auto account =
        Await<IdentityAccount>(queue, [&](auto done) { identity.SignInAnonymously(done); });
    auto token = Await<std::string>(queue, [&](auto done) { identity.GetIdToken(true, done); });
    return {account.Value().uid, token.Value()};
  }

  ServicesDevServer server;
  TempDataDir dir;
  engine::MainThreadQueue queue;
  std::shared_ptr<ServiceWorker> worker = std::make_shared<ServiceWorker>();
};

TEST_F(PushAndLinksTest, PushesReachTheHandlerOfTheRegisteredAccountOnly) {
  const auto [uid, idToken] = Guest();
  PushClient push(server.Settings(), dir.Path(), queue, worker);
  std::vector<PushMessage> received;
  push.Start(PushStartOptions{"00000000-0000-0000-0000-000000000000", false, true},
             [&](const PushMessage& message) { received.push_back(message); });
  EXPECT_TRUE(Await<bool>(queue, [&](auto done) { push.RequestPermission(done); }).Value());
  EXPECT_TRUE(push.PermissionRequested());

  auto mismatch = Await<Nothing>(
      queue, [&](auto done) { push.SetExternalUserId("somebody-else", idToken, done); });
  ASSERT_TRUE(mismatch.IsFaulted());
  EXPECT_EQ(mismatch.Error().code, "EXTERNAL_ID_MISMATCH");
  auto forged =
      Await<Nothing>(queue, [&](auto done) { push.SetExternalUserId(uid, "forged", done); });
  ASSERT_TRUE(forged.IsFaulted());
  EXPECT_EQ(forged.Error().code, "INVALID_ID_TOKEN");

  ASSERT_TRUE(Await<Nothing>(queue, [&](auto done) {
                push.SetExternalUserId(uid, idToken, done);
              }).IsSucceeded());
  const auto sent = server.AdminSend("POST", "/admin/push",
                                     {{"externalUserId", uid},
                                      {"title", "Raid!"},
                                      {"body", "Your city"},
                                      {"data", {{"kind", "raid"}}}});
  EXPECT_EQ(sent["recipients"], 1);
  ASSERT_TRUE(RunUntil(queue, [&] { return !received.empty(); }));
  EXPECT_EQ(received[0].title, "Raid!");
  EXPECT_EQ(received[0].body, "Your city");
  EXPECT_EQ(nlohmann::json::parse(received[0].data), (nlohmann::json{{"kind", "raid"}}));

  // The next run keeps the device and the recorded permission request.
  PushClient next(server.Settings(), dir.Path(), queue, worker);
  EXPECT_TRUE(next.PermissionRequested());
}

TEST_F(PushAndLinksTest, ShortLinksAreUnguessableAndOpenTheirDeepLink) {
  ShortLinkClient links(server.Settings(), queue, worker);
  const ShortLinkRequest request{"https://store.example/store/&inviter=u-1/",
                                 server.Settings().linksDomain,
                                 "vellum.cask.app",
                                 "Join me",
                                 "A city awaits",
                                 true};
  auto first = Await<ShortLink>(queue, [&](auto done) { links.CreateShortLink(request, done); });
  auto second = Await<ShortLink>(queue, [&](auto done) { links.CreateShortLink(request, done); });
  ASSERT_TRUE(first.IsSucceeded()) << first.Error().code;
  ASSERT_TRUE(second.IsSucceeded());
  const std::string prefix = "https://" + server.Settings().linksDomain + "/";
  ASSERT_TRUE(first.Value().url.starts_with(prefix)) << first.Value().url;
  EXPECT_GE(first.Value().url.size() - prefix.size(), 32u);
  EXPECT_NE(first.Value().url, second.Value().url);
  EXPECT_TRUE(first.Value().warnings.empty());

  ShortLinkRequest bad = request;
  bad.deepLink = "javascript:alert(1)";
  auto refused = Await<ShortLink>(queue, [&](auto done) { links.CreateShortLink(bad, done); });
  ASSERT_TRUE(refused.IsFaulted());
  EXPECT_EQ(refused.Error().code, "INVALID_ARGUMENT");

  // Launched with the link: each handler added while the launch request holds it receives it.
  LaunchRequest::Current().SetExtra(LaunchRequest::kDynamicLinkData, first.Value().url);
  ShortLinkClient launched(server.Settings(), queue, worker);
  std::vector<ReceivedLink> received;
  launched.AddLinkHandler([&](const ReceivedLink& link) {
    received.push_back(link);
    LaunchRequest::Current().RemoveExtra(LaunchRequest::kDynamicLinkData);
  });
  ASSERT_TRUE(RunUntil(queue, [&] { return !received.empty(); }));
  EXPECT_EQ(received[0], (ReceivedLink{request.deepLink, first.Value().url}));
  launched.AddLinkHandler([&](const ReceivedLink& link) { received.push_back(link); });
  RunUntil(
      queue, [] { return false; }, 300);
  EXPECT_EQ(received.size(), 1u) << "the link was taken out of the launch request";

  // A link the service does not know is handed over as it is.
  LaunchRequest::Current().SetExtra(LaunchRequest::kDynamicLinkData, prefix + "unknown-path");
  std::vector<ReceivedLink> direct;
  launched.AddLinkHandler([&](const ReceivedLink& link) { direct.push_back(link); });
  ASSERT_TRUE(RunUntil(queue, [&] { return !direct.empty(); }));
  EXPECT_EQ(direct[0], (ReceivedLink{prefix + "unknown-path", ""}));
}

}  // namespace
}  // namespace services
