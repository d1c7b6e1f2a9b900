/*
 * Writes session files by hand and checks which of them a newly built identity client accepts as a
 * signed-in account. Reading happens in the constructor, so each case writes its file first, then
 * starts the log recorder and then builds the client.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/MainThreadQueue.h"
#include "platform/services/IdentityClient.h"
#include "platform/services/PrivateFile.h"
#include "platform/services/ServiceWorker.h"
#include "tests/platform/services/support/LogRecorder.h"
#include "tests/platform/services/support/TestSupport.h"

// What the identity client makes of the kept sign-in file, without a service to talk to.
namespace services {
namespace {

TEST(IdentitySessionFileTest, OnlyAWholeSessionSignsTheAccountIn) {
  struct Case {
    const char* what;
    std::string content;
    bool signedIn;
  };
  // Both the refresh token and the account are needed, each of the right type. The cut-off text is
  // not valid JSON, while the later ones parse but lack a part or hold a number as the token.
  const std::vector<Case> cases = {
      {"whole",
       R"({"refreshToken":"r1","account":{"uid":"u1","displayName":"Ann","createdAt":5,"providers":["anonymous"],"isAnonymous":true}})",
       true},
      {"cut off", R"({"refreshToken":"r1","account":{"uid":"u1")", false},
      {"no refresh token", R"({"account":{"uid":"u1"}})", false},
      {"no account", R"({"refreshToken":"r1"})", false},
      {"wrong kind", R"({"refreshToken":5,"account":{"uid":"u1"}})", false},
  };
  engine::MainThreadQueue queue;
  auto worker = std::make_shared<ServiceWorker>();
  for (const Case& c : cases) {
    testing::TempDataDir dir;
    ASSERT_TRUE(PrivateFile::Write(dir.Path() / IdentityClient::kSessionFileName, c.content));
    testing::LogRecorder log;
    // Empty settings are enough, because the account is restored from the file without a request.
    IdentityClient client(ServiceSettings{}, dir.Path(), queue, worker);
    EXPECT_EQ(client.CurrentAccount().has_value(), c.signedIn) << c.what;
    if (c.signedIn) {
      EXPECT_EQ(client.CurrentAccount()->uid, "u1");
      EXPECT_EQ(client.CurrentAccount()->createdAtMs, 5);
      EXPECT_TRUE(client.CurrentAccount()->isAnonymous);
    } else {
      EXPECT_TRUE(log.Contains("could not be read")) << c.what;
    }
    // Even a rejected file may hold a real token, so the complaint in the log must not quote its
    // content.
    EXPECT_FALSE(log.Contains("r1")) << c.what;
  }
}

}  // namespace
}  // namespace services
