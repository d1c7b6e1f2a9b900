#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/assets/AssetCatalogue.h"
#include "platform/settings/Settings.h"
#include "src/network/schemas/PlayerSchema.h"
#include "tests/framework/support/PlaySceneStart.h"
#include "tests/network/support/DevServerConnection.h"
#include "tests/social/FriendTabFixture.h"

// The friends tab against a devserver of its own fixture: real players seeded on the server,
// requests and friendships between them, answered and sent from the tab's rows.
namespace friendtab {
namespace {

// Before GameCore: the shipped settings under the server's overlay and the content catalogue.
struct DevServerBase {
  DevServerBase() {
    game::testing_play::UseShippedSettingsOver(server.OverlayFile());
    assets::AssetCatalogue::Options options;
    options.contentRoot = QM_CONTENT_DIR;
    assets::AssetCatalogue::SetCurrent(std::make_shared<assets::AssetCatalogue>(options));
  }
  ~DevServerBase() {
    assets::AssetCatalogue::SetCurrent(nullptr);
    settings::Settings::SetCurrent(settings::Settings());
  }
  testing_net::DevServerConnection server;
};

class FriendTabDevServerTest : public DevServerBase, public mainscreen::MainScreenFixture {
 protected:
  FriendTabDevServerTest() {
    assets::AssetCatalogue::Current()->InitializeAsync();
    game::testing_play::SignUpNewPlayer(runtime, server, me);
    beforeStart = [this] { page = PlaceFriendTab(*root, *tabs, *pages[1]); };
  }

  bool Pace(const std::function<bool()>& done, int limitMs = 30000) {
    return game::testing_play::Pace(runtime, done, limitMs);
  }
  // Real players on the server, named as given.
  std::vector<std::string> Seed(const std::vector<std::string>& names) {
    Json players = Json::array();
    for (const auto& name : names)
      players.push_back({{"name", name}, {"stars", 25}});
    return server.GameAdmin("seed-social", {{"players", players}})["uids"];
  }
  void WaitForReload() {
    ASSERT_TRUE(Pace([this] { return !page->IsRequesting(); })) << "the reload never ended";
    runtime.StepFrames(2);
  }
  void Tap(engine::GameObject& object) {
    runtime.StepFrames(1);
    ASSERT_TRUE(input.Tap(object)) << input.LastError();
  }
  void ClearJournal() {
    auto admin = server.Admin();
    admin.Send("DELETE", "/admin/requests");
  }
  // How many batched reloads the server answered since the journal was last emptied.
  int ReloadsSent() {
    auto admin = server.Admin();
    const Json journal = admin.Get("/admin/requests").Json();
    int count = 0;
    for (const auto& request : journal["requests"]) {
      if (request.value("path", "") == "/api/v1/batch")
        ++count;
    }
    return count;
  }
  bool FriendsWith(const std::string& uid) { return Model().CheckFriendListHasExist(uid); }
  game::GameDataModule& Model() { return *game::GameCore::GameData(); }
  static std::vector<std::string> ShownUids(
      const std::vector<engine::Ref<game::ViewPlayerLoopItem>>& rows) {
    std::vector<std::string> uids;
    for (const auto& row : rows) {
      if (row && row->GetGameObject().ActiveInHierarchy())
        uids.push_back(row->CurrentUid());
    }
    return uids;
  }

  testing_net::DevServerConnection::Account me;
  game::FriendTabPage* page = nullptr;
};

TEST_F(FriendTabDevServerTest, ARequestAcceptedFromItsRowMakesBothPlayersFriends) {
  const std::vector<std::string> uids = Seed({"Sakura", "健二"});
  ASSERT_EQ(uids.size(), 2u);
  // Pairs as JSON arrays: a brace pair of two texts would read as an object member.
  Json links = Json::object();
  links["requests"] = Json::array({Json::array({uids[0], me.uid})});
  links["friends"] = Json::array({Json::array({uids[1], me.uid})});
  server.GameAdmin("social-links", links);
  StartMainScreen();
  tabs->SwitchToTabPage(game::TabPageController::kFriendTab);
  WaitForReload();
  ASSERT_EQ(ShownUids(page->InvitationRows()), (std::vector<std::string>{uids[0]}));
  EXPECT_TRUE(bar->GoFriendPageButton()->RedDotObj->ActiveSelf());
  EXPECT_TRUE(FriendsWith(uids[1]));
  EXPECT_FALSE(FriendsWith(uids[0]));

  Tap(page->InvitationRows()[0]->m_acceptBtn->GetGameObject());
  ASSERT_TRUE(Pace([this] { return page->IsRequesting(); })) << "no reload after the answer";
  WaitForReload();
  EXPECT_TRUE(ShownUids(page->InvitationRows()).empty());
  EXPECT_TRUE(FriendsWith(uids[0]));
  EXPECT_TRUE(FriendsWith(uids[1]));
  EXPECT_FALSE(bar->GoFriendPageButton()->RedDotObj->ActiveSelf());
  EXPECT_EQ(bar->GoFriendPageButton()->HintText->GetText(), "0");
}

TEST_F(FriendTabDevServerTest, ARecommendedPlayerInvitedFromItsRowIsASentRequestAtTheNextDisplay) {
  Seed({"Amelia", "さくら"});
  StartMainScreen();
  tabs->SwitchToTabPage(game::TabPageController::kFriendTab);
  WaitForReload();
  ASSERT_FALSE(ShownUids(page->RecommendRows()).empty()) << "nobody recommended";
  const std::string invited = page->RecommendRows()[0]->CurrentUid();
  EXPECT_TRUE(ShownUids(page->PendingRows()).empty());

  Tap(page->RecommendRows()[0]->m_acceptBtn->GetGameObject());
  ASSERT_TRUE(Pace([this] { return page->NeedForceUpdate(); })) << "the invitation failed";
  ClearJournal();
  Tap(page->_friendToggle->GetGameObject());
  // The owed reload starts with the page's display; on a quick loopback its whole batch may be
  // answered within the tap's own frames, so the server's journal tells that it was sent.
  EXPECT_FALSE(page->NeedForceUpdate()) << "the owed reload was kept for later";
  WaitForReload();
  EXPECT_GE(ReloadsSent(), 1) << "the owed reload starts with the page's display";
  Tap(page->_invitationToggle->GetGameObject());
  EXPECT_EQ(ShownUids(page->PendingRows()), (std::vector<std::string>{invited}));
  const std::vector<std::string> recommended = ShownUids(page->RecommendRows());
  EXPECT_EQ(std::count(recommended.begin(), recommended.end(), invited), 0);
}

}  // namespace
}  // namespace friendtab
