#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/app/GameRunFixture.h"

// A whole run of the game through its mailbox against a devserver of its own: the map's mail
// button, a gift claimed from its row, the rest with claim all, a message opened and read; what
// the server holds afterwards is what the taps asked for, each reward once.
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

constexpr const char* kRow = "Content/MailItem";

class MailDevServerTest : public app::testing::GameRunFixture {
 protected:
  MailDevServerTest() : GameRunFixture("qm-mail") {}

  Json Mails() const {
    auto reply = Api("GET", "/mails?limit=50&offset=0");
    EXPECT_EQ(reply.status, 200) << reply.body;
    return Json::parse(reply.body, nullptr, false).value("mails", Json::array());
  }
};

TEST_F(MailDevServerTest, AGiftClaimedFromItsRowTheRestWithClaimAllAndAMessageRead) {
  SignInAGuestWithAPlayer();
  // Newest first: this gift heads the gift list, above the welcome gift.
  Admin("seed-mail", {{"uid", uid},
                      {"type", "reward"},
                      {"title", "^mail_event_reward_title"},
                      {"context", "^mail_event_reward_text"},
                      {"metadatas", {"2", "Spring Cup"}},
                      {"items", {{{"id", 1}, {"amount", 7000}}}},
                      {"createdAt", 4102444800000}});
  const Json before = Admin("player", {{"uid", uid}});
  server.Admin().Send("DELETE", "/admin/requests");
  const std::string gifts = "MailUI/Box/GiftList/" + std::string(kRow);
  const std::string messages = "MailUI/Box/MessageList/" + std::string(kRow);
  const fs::path shot = work / "gifts.png";
  const int status = Play(
      "wait-scene Game\n"
      "frames 30\n"
      "tap MapPage/MailEntrance\n"
      "wait-object " +
      gifts +
      "/Bottom/GetButton\n"
      "frames 30\n"
      "check-labels\n"
      "tap " +
      gifts +
      "/Bottom/GetButton\n"
      "wait-object " +
      gifts +
      "/Bottom/Got\n"
      "frames 180\n"
      "tap MailUI/Box/GetAllButton\n"
      "frames 240\n"
      "screenshot " +
      shot.string() +
      "\n"
      "tap MailUI/Box/Tabs/Messages\n"
      "frames 30\n"
      "tap " +
      messages +
      "\n"
      "wait-object MailInfoUI/Box/CloseButton\n"
      "frames 30\n"
      "check-labels\n"
      "tap MailInfoUI/Box/CloseButton\n"
      "wait-gone MailInfoUI/Box\n"
      "frames 60\n"
      "wait-delivered\n");
  ASSERT_EQ(status, 0) << m_log;
  fs::copy_file(shot, fs::path(QM_SCREENSHOT_DIR) / "mail-run-gifts.png",
                fs::copy_options::overwrite_existing);

  // One claim from the row, one claim-all for the welcome gift: each reward paid once.
  EXPECT_EQ(Answered("POST", "/api/v1/mails/takeouts"), 2);
  const Json after = Admin("player", {{"uid", uid}});
  EXPECT_EQ(after.value("coinCount", int64_t{0}),
            before.value("coinCount", int64_t{0}) + 7000 + 100000);
  EXPECT_EQ(after.value("energyCount", int64_t{0}), before.value("energyCount", int64_t{0}) + 20);
  EXPECT_EQ(Answered("POST", "/api/v1/mails/reads"), 1) << "the opened message";
  for (const Json& mail : Mails()) {
    EXPECT_TRUE(mail.value("isRead", false)) << mail.dump();
    if (mail.value("type", 0) == 1) {
      EXPECT_TRUE(mail.value("isTakeOut", false)) << mail.dump();
    }
  }
}

}  // namespace
