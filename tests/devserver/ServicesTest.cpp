// Remote configuration, push and the content server.
#include <gtest/gtest.h>

#include <fstream>
#include <future>

#include "devserver/server/Crypto.h"
#include "tests/devserver/DevServerProcess.h"

namespace devserver::testing {
namespace {

// Each test gets its own server, as gtest builds a new fixture per test. The client is made from
// the server, so server must stay declared first.
class ServicesTest : public ::testing::Test {
 protected:
  DevServerProcess server;
  HttpsClient client = server.Client();
};

TEST_F(ServicesTest, RemoteConfigServesExactlyTheFourKeysAndTakesAdminValues) {
  auto entries = client.Get("/remote-config/v1/values").Json()["entries"];
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries["login_menu_type"], "A");
  EXPECT_EQ(entries["tutorial_type"], "A");
  EXPECT_EQ(entries["enable_local_message_notification"], "true");
  EXPECT_TRUE(entries.contains("min_version"));

  auto admin = server.Admin();
  // Sets three of the four keys. tutorial_type is left out and must still read A afterwards, which
  // shows that a PUT changes only the keys it names.
  auto set = admin.Send("PUT", "/admin/remote-config",
                        R"({"min_version":"1.10","login_menu_type":"B",)"
                        R"("enable_local_message_notification":false})");
  ASSERT_EQ(set.status, 200) << set.body;
  entries = client.Get("/remote-config/v1/values").Json()["entries"];
  EXPECT_EQ(entries["min_version"], "1.10");
  EXPECT_EQ(entries["login_menu_type"], "B");
  EXPECT_EQ(entries["tutorial_type"], "A");
  // The boolean false sent above comes back as a string: the value is served as text.
  EXPECT_EQ(entries["enable_local_message_notification"], "false");
  // An unknown key and an array as the value of a known key are both refused.
  EXPECT_EQ(admin.Send("PUT", "/admin/remote-config", R"({"surprise":"1"})").status, 400);
  EXPECT_EQ(admin.Send("PUT", "/admin/remote-config", R"({"tutorial_type":[1]})").status, 400);
}

// Adds a signed-up account and helpers that act for it: Register yields a deviceId, Send queues a
// push through the admin listener and Poll collects it.
class PushTest : public ServicesTest {
 protected:
  TestAccount account = server.SignUpAnonymous();
  std::vector<std::string> Bearer() const { return {"Authorization: Bearer " + account.idToken}; }
  // Checks with EXPECT because gtest's ASSERT macros need a function returning void. A reply
  // without a deviceId gives an empty string.
  std::string Register() {
    auto reply = client.PostJson("/push/v1/register", {{"externalUserId", account.uid}}, Bearer());
    EXPECT_EQ(reply.status, 200) << reply.body;
    return reply.Json().value("deviceId", "");
  }
  // The client is a parameter so that a long poll in another thread can use one of its own.
  HttpReply Poll(HttpsClient& poller, const std::string& deviceId, int waitMs) {
    return poller.Get("/push/v1/poll?deviceId=" + deviceId + "&waitMs=" + std::to_string(waitMs),
                      Bearer());
  }
  void Send(const std::string& title) {
    auto reply = server.Admin().PostJson(
        "/admin/push", {{"externalUserId", account.uid}, {"title", title}, {"body", "b"}});
    ASSERT_EQ(reply.status, 200);
    // Holds only while exactly one device is registered for the account, so a test calls Register
    // once before Send.
    EXPECT_EQ(reply.Json()["recipients"], 1);
  }
};

TEST_F(PushTest, RegistrationIsBoundToTheVerifiedAccount) {
  TestAccount other = server.SignUpAnonymous();
  // The token is valid but belongs to another account than the one named, hence 403; the next
  // request has no token at all, hence 401.
  auto mismatch = client.PostJson("/push/v1/register", {{"externalUserId", other.uid}}, Bearer());
  EXPECT_EQ(mismatch.status, 403);
  EXPECT_EQ(client.PostJson("/push/v1/register", {{"externalUserId", account.uid}}).status, 401);
  std::string deviceId = Register();
  // Another account cannot read this device's messages.
  auto stranger =
      client.Get("/push/v1/poll?deviceId=" + deviceId, {"Authorization: Bearer " + other.idToken});
  EXPECT_EQ(stranger.status, 404);
}

TEST_F(PushTest, SentPushIsDeliveredOnceByPoll) {
  std::string deviceId = Register();
  // Polling before the sends shows that the queue starts empty, so the two messages found later
  // are the ones sent here.
  EXPECT_EQ(Poll(client, deviceId, 0).Json()["messages"].size(), 0u);
  Send("first");
  Send("second");
  auto messages = Poll(client, deviceId, 0).Json()["messages"];
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0]["title"], "first");
  EXPECT_EQ(messages[1]["title"], "second");
  // The previous poll took the messages it returned, so nothing is left for this one.
  EXPECT_EQ(Poll(client, deviceId, 0).Json()["messages"].size(), 0u);
}

TEST_F(PushTest, LongPollWakesWhenAPushArrives) {
  std::string deviceId = Register();
  HttpsClient poller = server.Client();
  // The lambda refers to locals of the test, which stay alive because get() below waits for the
  // result. Should no push wake the poll, it returns without messages and the size check fails.
  auto waiting = std::async(std::launch::async, [&] { return Poll(poller, deviceId, 20000); });
  // Keep sending until the poll has taken one; the poll may start after the first send.
  while (waiting.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
    Send("hello");
  }
  auto messages = waiting.get().Json()["messages"];
  // Several sends may have queued up before the poll took them, so more than one message is fine.
  ASSERT_GE(messages.size(), 1u);
  EXPECT_EQ(messages[0]["title"], "hello");
}

class ContentTest : public ::testing::Test {
 protected:
  // Static because it runs as a member initialiser, before the fixture is complete. It places one
  // file at the top and one in a subdirectory, so that nested paths are covered too.
  static std::filesystem::path MakeContentDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qm-content-XXXXXX").string();
    mkdtemp(pattern.data());
    std::filesystem::create_directories(std::filesystem::path(pattern) / "sprites");
    // The temporary stream closes at the end of the statement, so the bytes are written before the
    // server starts.
    std::ofstream(std::filesystem::path(pattern) / "sprites" / "coin.png") << "not really a png";
    std::ofstream(std::filesystem::path(pattern) / "LangFile.txt") << "key,value\n";
    return pattern;
  }
  ~ContentTest() override { std::filesystem::remove_all(contentDir); }

  // The order of these members matters: the directory must exist before the server starts on it,
  // and the client needs the server.
  std::filesystem::path contentDir = MakeContentDir();
  DevServerProcess server{{"--content-dir", contentDir.string()}};
  HttpsClient client = server.Client();
};

TEST_F(ContentTest, CatalogueListsEachFileWithItsHash) {
  auto catalogue = client.Get("/content/v1/catalogue").Json();
  auto entries = catalogue["entries"];
  ASSERT_EQ(entries.size(), 2u);
  // The order is by path, and in byte order the capital L comes before the small s.
  EXPECT_EQ(entries[0]["file"], "LangFile.txt");
  EXPECT_EQ(entries[1]["file"], "sprites/coin.png");
  EXPECT_EQ(entries[1]["type"], "sprite");
  EXPECT_EQ(entries[1]["sha256"], Crypto::Hex(Crypto::Sha256("not really a png")));
  EXPECT_EQ(entries[1]["size"], 16);
  auto file = client.Get("/content/v1/files/sprites/coin.png");
  ASSERT_EQ(file.status, 200);
  EXPECT_EQ(file.body, "not really a png");
  EXPECT_EQ(Crypto::Hex(Crypto::Sha256(file.body)), entries[1]["sha256"]);
}

TEST_F(ContentTest, ChangedFileGivesANewVersion) {
  std::string before = client.Get("/content/v1/catalogue").Json()["version"];
  // Overwrites the file under the running server, so the second catalogue must reflect the disk as
  // it is now and not as it was at the start.
  std::ofstream(contentDir / "sprites" / "coin.png") << "a new coin, longer";
  auto after = client.Get("/content/v1/catalogue").Json();
  EXPECT_NE(after["version"], before);
  EXPECT_EQ(after["entries"][1]["sha256"], Crypto::Hex(Crypto::Sha256("a new coin, longer")));
}

TEST_F(ContentTest, OnlyCataloguedFilesAreServed) {
  // Lies in the parent of the content directory, exactly where a ".." in the path would lead.
  std::ofstream(contentDir.parent_path() / "qm-outside-secret.txt") << "secret";
  for (const std::string path :
       {"/content/v1/files/../qm-outside-secret.txt",
        "/content/v1/files/%2E%2E/qm-outside-secret.txt", "/content/v1/files/sprites/missing.png",
        "/content/v1/files//etc/passwd"}) {
    auto reply = client.Get(path);
    EXPECT_EQ(reply.status, 404) << path;
    // Checked besides the status, so a 404 that still carried the file's text would fail as well.
    EXPECT_EQ(reply.body.find("secret"), std::string::npos) << path;
  }
  std::filesystem::remove(contentDir.parent_path() / "qm-outside-secret.txt");
}

// Does without the ContentTest fixture, which always starts its server on a directory.
TEST(ContentWithoutDirTest, CatalogueIsEmpty) {
  DevServerProcess server{{"--content-dir", ""}};
  auto catalogue = server.Client().Get("/content/v1/catalogue").Json();
  EXPECT_EQ(catalogue["entries"].size(), 0u);
}

}  // namespace
}  // namespace devserver::testing
