#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/app/GameRunFixture.h"
#include "tests/app/RunRecord.h"

// Two players on two devices against one devserver with many others: A sends B a friend
// request, B accepts it in the pop-up that greets B at the next start, and both friend lists
// hold the other; A's next attack is turned from the server's pick to B through the
// change-target picker and hits B; B strikes back at A from the revenge picker.
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

constexpr const char* kInteractRow0 = "ChangeFriendListPanel/List/Viewport/Content/Row0";
constexpr const char* kRevengeRow0 = "AttackRevengeFriendListPanel/List/Viewport/Content/Row0";

class FriendsDevServerTest : public app::testing::GameRunFixture {
 protected:
  FriendsDevServerTest() : GameRunFixture("qm-friends") {}

  struct Device {
    std::string data;
    std::string uid;
    std::string token;
  };
  // A new guest with a server player on a device of its own.
  Device SignIn(const std::string& data) {
    dataName = data;
    SignInAGuestWithAPlayer(1800);
    return {data, uid, idToken};
  }
  void Use(const Device& device) {
    dataName = device.data;
    uid = device.uid;
    idToken = device.token;
  }
  Json As(const Device& device, const std::string& method, const std::string& path,
          const Json& body = nullptr) const {
    auto reply =
        server.Client().Send(method, "/api/v1" + path, body.is_null() ? "" : body.dump(),
                             {"id-token: " + device.token, "Content-Type: application/json"});
    EXPECT_EQ(reply.status, 200) << method << " " << path << ": " << reply.body;
    return Json::parse(reply.body, nullptr, false);
  }
  static std::vector<std::string> Uids(const Json& players) {
    std::vector<std::string> uids;
    for (const auto& p : players)
      uids.push_back(p["_id"]);
    return uids;
  }
  // Who attacked the player, by its battle reports (which also hold its own attacks).
  std::vector<std::string> AttackersOf(const Device& victim) const {
    std::vector<std::string> attackers;
    const Json reports = As(victim, "GET", "/battle")["records"];
    for (const auto& report : reports) {
      if (report["victimId"] == victim.uid && report["interactType"] == "Attack")
        attackers.push_back(report["attackerId"]);
    }
    return attackers;
  }
  // A run's record with the two players' uids named, so it compares between runs.
  std::string Record(const Device& a, const Device& b) {
    std::string text = record.Record(m_log, {});
    for (const auto& [uidText, name] : {std::pair{a.uid, "<A>"}, std::pair{b.uid, "<B>"}}) {
      for (size_t at = text.find(uidText); at != std::string::npos; at = text.find(uidText, at))
        text.replace(at, uidText.size(), name);
    }
    return text;
  }
  std::string Shot(const std::string& name) const {
    return "frames 30\ncheck-labels\nscreenshot " +
           (fs::path(QM_SCREENSHOT_DIR) / (name + ".png")).string() + "\n";
  }

  app::testing::RunRecord record{server};
};

Json CompleteCity(int houses) {
  Json lands = Json::array();
  for (int i = 0; i < houses; ++i)
    lands.push_back({{"landId", i}, {"buildingId", i + 1}, {"level", 4}, {"completed", true}});
  return lands;
}

TEST_F(FriendsDevServerTest, ARequestAcceptedAtStartThenAPickedAttackAndARevenge) {
  Admin("reset", {{"seedDefaults", false}});
  // Lists longer than a screen; the one other player whom attacks open on by default.
  Admin("seed-social", {{"count", 30}});
  const std::string tess =
      Admin("seed-social", {{"players", {{{"name", "Tess"}, {"stars", 8}}}}})["uids"][0];

  const Device b = SignIn("device-b");
  Admin("set-player", {{"uid", b.uid}, {"name", "Blake"}, {"lands", CompleteCity(5)}});
  const Device a = SignIn("device-a");
  Admin("set-player", {{"uid", a.uid}, {"name", "Avery"}, {"lands", CompleteCity(3)}});
  for (const Device* d : {&a, &b})
    Admin("pin-attack-target", {{"uid", d->uid}, {"target", tess}});

  // A asks B; B finds the request waiting at the next start and accepts it there.
  As(a, "POST", "/invite/friend", {{"uid", b.uid}});
  record.TakeEvents();
  record.TakeRequests();
  Use(b);
  ASSERT_EQ(
      Play("wait-scene Game\n"
           "wait-object FriendInvitationListPopup/Box/List/Content\n" +
           Shot("friends_run_request_popup") +
           "tap FriendInvitationListPopup/Box/List/Content/ViewPlayerRequestItem/AcceptButton\n"
           "frames 30\n"
           "tap-at 180 20\n"
           "wait-gone FriendInvitationListPopup/Box\n"
           "tap TabBar/Friend\n"
           "tap Friends/Toggles/Outer/FriendToggle\n"
           "wait-object Friends/ListPage/Content/FriendRanking/List/Content\n" +
           Shot("friends_run_b_friends") + "wait-delivered\n"),
      0)
      << m_log;
  const std::string accepted = Record(a, b);
  EXPECT_EQ(Uids(As(a, "GET", "/friends")["friends"]), std::vector<std::string>{b.uid});
  EXPECT_EQ(Uids(As(b, "GET", "/friends")["friends"]), std::vector<std::string>{a.uid});
  EXPECT_TRUE(As(b, "GET", "/invite/friends").empty());

  // A's attack opens on Tess; the picker offers B, the friend A now has, and the attack hits B.
  Admin("force-spins", {{"uid", a.uid}, {"results", {"Attack"}}});
  Use(a);
  const std::string leave =
      "wait-object FriendCity/BottomConfirmButton\n"
      "tap FriendCity/BottomConfirmButton\n"
      "wait-gone FriendCity/BottomConfirmButton\n"
      "frames 180\n";
  ASSERT_EQ(Play("wait-scene Game\n"
                 "tap TabBar/Friend\n"
                 "tap Friends/Toggles/Outer/FriendToggle\n"
                 "wait-object Friends/ListPage/Content/FriendRanking/List/Content\n" +
                 Shot("friends_run_a_friends") +
                 "tap TabBar/Slot\n"
                 "frames 30\n"
                 "tap SlotPage/SpinButton\n"
                 "wait-text FriendCity/UserDataGroup/FriendName Tess\n"
                 "frames 60\n"
                 "tap FriendCity/ChangeFriendsButton\n"
                 "wait-text " +
                 std::string(kInteractRow0) + "/Name Blake\n" + Shot("friends_run_change_target") +
                 "tap " + kInteractRow0 +
                 "/ActionButton\n"
                 "wait-text FriendCity/UserDataGroup/FriendName Blake\n"
                 "frames 60\n"
                 "tap Land2/Functions/Action\n" +
                 leave + "wait-delivered\n"),
            0)
      << m_log;
  const std::string picked = Record(a, b);
  EXPECT_EQ(AttackersOf(b), std::vector<std::string>{a.uid});

  // B's attack also opens on Tess; B's friend list holds A, and the revenge picker strikes A.
  Admin("force-spins", {{"uid", b.uid}, {"results", {"Attack"}}});
  Use(b);
  ASSERT_EQ(
      Play("wait-scene Game\n"
           "wait-object BattleHistoryPopup/Box\n"
           "tap-at 180 20\n"
           "wait-gone BattleHistoryPopup/Box\n"
           // The change-target list is built when the friend page shows.
           "tap TabBar/Friend\n"
           "tap Friends/Toggles/Outer/FriendToggle\n"
           "wait-object Friends/ListPage/Content/FriendRanking/List/Content\n"
           "frames 30\n"
           "tap TabBar/Slot\n"
           "frames 30\n"
           "tap SlotPage/SpinButton\n"
           "wait-text FriendCity/UserDataGroup/FriendName Tess\n"
           "frames 60\n"
           "tap FriendCity/ChangeFriendsButton\n"
           "wait-text " +
           std::string(kInteractRow0) +
           "/Name Avery\n"
           "tap ChangeFriendListPanel/CloseChangeFriendsPanelButton\n"
           "frames 30\n"
           "tap FriendCity/RevengeButton\n"
           "wait-text " +
           kRevengeRow0 + "/Name Avery\n" + Shot("friends_run_revenge") + "tap " + kRevengeRow0 +
           "/ActionButton\n"
           "wait-text FriendCity/UserDataGroup/FriendName Avery\n"
           "frames 60\n"
           "tap Land2/Functions/Action\n" +
           leave + "wait-delivered\n"),
      0)
      << m_log;
  const std::string revenge = Record(a, b);
  EXPECT_EQ(AttackersOf(a), std::vector<std::string>{b.uid});
  EXPECT_EQ(AttackersOf(b), std::vector<std::string>{a.uid});

  app::testing::RunRecord::ExpectRecord("friends_request_pick_and_revenge",
                                        "## B accepts A's request at start\n" + accepted +
                                            "## A picks B from the change-target "
                                            "picker and attacks\n" +
                                            picked + "## B strikes back from the revenge picker\n" +
                                            revenge);
}

}  // namespace
