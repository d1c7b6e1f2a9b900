/*
 * Plays one script through the friends tab, then asks the server what arrived. Sign-in and seeding
 * come before the request journal is cleared, and the script ends by waiting for delivery, so the
 * checks afterwards look at the finished run.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/app/GameRunFixture.h"

// A whole run of the game through its friends tab against a devserver of its own, with real
// players seeded there: the tab bar's button, a recommended player invited from its row, the
// three pages switched by their toggles; the server then holds the one request the tap sent.
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

constexpr const char* kTab = "FriendPage/Friends/";
// Extends the tab's path down to the scrolled rows; both prefixes end in a slash so that a child's
// path can be appended directly.
constexpr const char* kRows = "FriendPage/Friends/ListPage/Content/Invitations/Viewport/Content/";

class FriendTabRunTest : public app::testing::GameRunFixture {
 protected:
  FriendTabRunTest() : GameRunFixture("qm-friendtab") {}
};

TEST_F(FriendTabRunTest, ARecommendedPlayerInvitedFromTheTabAndTheThreePagesShown) {
  SignInAGuestWithAPlayer();
  Admin("seed-social", {{"players", {{{"name", "Amelia Hart"}, {"stars", 25}}}}});
  server.Admin().Send("DELETE", "/admin/requests");
  const std::string add = std::string(kRows) + "RecommendList/RecommendItem/AcceptButton";
  const fs::path invitation = work / "invitation.png";
  const fs::path ranking = work / "ranking.png";
  // Each page is awaited before it is checked or captured. Returning to the invitations waits for
  // a PendingItem, so the run gets past that step only once the invited player shows as pending.
  const int status = Play(
      "wait-scene Game\n"
      "frames 30\n"
      "tap TabBar/Friend\n"
      "wait-object " +
      add +
      "\n"
      "frames 60\n"
      "check-labels\n"
      "tap " +
      add +
      "\n"
      "frames 60\n"
      "tap " +
      std::string(kTab) +
      "Toggles/Outer/FriendToggle\n"
      "wait-object " +
      std::string(kTab) +
      "ListPage/Content/FriendRanking\n"
      "frames 60\n"
      "check-labels\n"
      "tap " +
      std::string(kTab) +
      "Toggles/Outer/InvitationToggle\n"
      "wait-object " +
      std::string(kRows) +
      "PendingList/PendingItem\n"
      "frames 30\n"
      "screenshot " +
      invitation.string() +
      "\n"
      "tap " +
      std::string(kTab) +
      "Toggles/Outer/AllRankingToggle\n"
      "wait-object " +
      std::string(kTab) +
      "ListPage/Content/AllRanking\n"
      "frames 60\n"
      "check-labels\n"
      "screenshot " +
      ranking.string() +
      "\n"
      "wait-delivered\n");
  // Must stop here on failure: an unfinished run may have left no screenshots, and copy_file
  // throws when its source is missing.
  ASSERT_EQ(status, 0) << m_log;
  fs::copy_file(invitation, fs::path(QM_SCREENSHOT_DIR) / "friendtab-run-invitation.png",
                fs::copy_options::overwrite_existing);
  fs::copy_file(ranking, fs::path(QM_SCREENSHOT_DIR) / "friendtab-run-ranking.png",
                fs::copy_options::overwrite_existing);

  EXPECT_EQ(Answered("POST", "/api/v1/invite/friend"), 1);
  auto sent = Api("GET", "/my_invite/friends");
  ASSERT_EQ(sent.status, 200) << sent.body;
  // With exceptions off, a malformed body becomes a discarded value, which the array check turns
  // into an ordinary test failure.
  const Json list = Json::parse(sent.body, nullptr, false);
  ASSERT_TRUE(list.is_array()) << sent.body;
  // Checked fatally before list[0], since indexing a const array past its end is undefined.
  ASSERT_EQ(list.size(), 1u) << sent.body;
  EXPECT_EQ(list[0].value("name", ""), "Amelia Hart");
}

}  // namespace
