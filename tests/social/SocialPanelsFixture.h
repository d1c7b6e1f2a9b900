#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/assets/AssetCatalogue.h"
#include "platform/engine/Engine.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "src/framework/EventModule.h"
#include "src/framework/GameCore.h"
#include "src/framework/SpriteLoader.h"
#include "src/framework/ui/PageTemplates.h"
#include "src/network/GameDataModule.h"
#include "src/network/PlayerDataController.h"
#include "src/social/RankingPage.h"
#include "src/social/SearchPage.h"
#include "tests/social/FakeGameServer.h"
#include "tests/social/ServedMainScreenFixture.h"

namespace social_panels {

using Json = nlohmann::json;
using social_server::FakeServer;

// The play scene with the friends tab's two ranking panels and its search panel nested in a
// tab-sized holder, the game server a fake the tests answer per route. The player is "me".
// Labels show their keys (no language file).
class SocialPanelsFixture : public social_server::ServedMainScreenFixture {
 protected:
  static constexpr const char* kMe = "me";

  SocialPanelsFixture() {
    game::GameCore::Network()->SetTokenProvider([] { return std::string("id-token"); });
    game::PlayerDataController::SetFirebaseUID(std::string(kMe));
    game::PlayerDataController::SetName("Myself");
    game::PlayerDataController::SetStarCount(57);
    game::PlayerDataController::SetSavedProfile("pop_portrait_05");
    beforeStart = [this] { PlaceParts(); };
  }

  void StartPanels() {
    StartMainScreen();
    failed = std::make_shared<render::Sprite>();
    failedProfile = std::make_shared<render::Sprite>();
    controller->_failedImage = failed;
    controller->_failedProfileSprite = failedProfile;
    Run(50);
  }

  static Json Player(const std::string& uid, const std::string& name, int32_t stars,
                     const std::string& icon = "pop_portrait_01", int64_t facebookId = 0) {
    return {{"_id", uid},
            {"name", name},
            {"starCount", stars},
            {"iconName", icon},
            {"facebookId", facebookId}};
  }
  // A ranking answer: the players in order, ranked from 1.
  static Json Ranking(const std::vector<Json>& players) {
    Json rows = Json::array();
    for (size_t i = 0; i < players.size(); ++i)
      rows.push_back({{"player", players[i]}, {"ranking", static_cast<int>(i) + 1}});
    return {{"ranking", 0}, {"leaderboards", rows}};
  }
  // The model's five lists, read as the friends tab reads them.
  void LoadFriendLists(const std::vector<Json>& friendRanking, const std::vector<Json>& allRanking,
                       const std::vector<Json>& received = {}, const std::vector<Json>& sent = {}) {
    server.OnJson("GET /friends/leaderboards", Ranking(friendRanking));
    server.OnJson("GET /player/leaderboards", Ranking(allRanking));
    server.OnJson("GET /invite/friends", Json(received));
    server.OnJson("GET /my_invite/friends", Json(sent));
    int arrived = 0;
    auto handle = game::EventModule::EventHandle::FromFunction(
        [&arrived](const game::EventArgs&) { ++arrived; });
    for (auto event :
         {game::EventType::OnReceiveFriendRanking, game::EventType::OnReceiveAllRanking,
          game::EventType::OnReceivedInvitation, game::EventType::OnReceivedMyInvitation})
      game::GameCore::Event()->Subscribe(event, handle, true);
    game::GameCore::GameData()->RequestFriendInfos();
    ASSERT_TRUE(RunUntil([&] { return arrived >= 4; }));
    Run(20);
  }

  // The sprite the loader gives for a built-in address.
  std::shared_ptr<const render::Sprite> Sprite(const std::string& address) {
    std::shared_ptr<const render::Sprite> sprite;
    bool arrived = false;
    game::GameCore::SpriteLoader()->TryGetSprite(address,
                                                 [&](std::shared_ptr<const render::Sprite> s) {
                                                   sprite = std::move(s);
                                                   arrived = true;
                                                 });
    EXPECT_TRUE(RunUntil([&] { return arrived; }));
    return sprite;
  }

  game::GameDataModule& Model() const { return *game::GameCore::GameData(); }

  // The requests of `route` ("POST /invite/friend") sent so far, their bodies in order.
  std::vector<Json> Bodies(const std::string& route) const {
    std::vector<Json> bodies;
    for (size_t i = 0; i < wire->Count(); ++i)
      if (server.RouteOf(i) == route)
        bodies.push_back(Json::parse(wire->Request(i).body));
    return bodies;
  }
  // Whether any request went to an address holding `text`.
  bool AnyRequestTo(const std::string& text) const {
    for (size_t i = 0; i < wire->Count(); ++i)
      if (wire->Request(i).url.find(text) != std::string::npos)
        return true;
    return false;
  }

  static std::string Text(const ui::TextLabel* label) {
    return label != nullptr ? label->GetText() : std::string("<none>");
  }
  template <typename T>
  static std::string Text(const engine::Ref<T>& label) {
    return Text(label.Get());
  }

  std::shared_ptr<render::Sprite> failed;
  std::shared_ptr<render::Sprite> failedProfile;
  game::RankingPage* friendRanking = nullptr;
  game::RankingPage* allRanking = nullptr;
  game::SearchPage* search = nullptr;
  engine::GameObject* holder = nullptr;

 private:
  // A holder the size of the friends tab's panel area: the screen below the top bar and
  // above the tab bar.
  void PlaceParts() {
    holder = &ui::CreateUiObject(*root, "FriendPanels");
    ui::RectTransform& rect = ui::RectOf(*holder);
    rect.Stretch();
    rect.SetSizeDelta({0.0f, -180.0f});
    rect.SetAnchoredPosition({0.0f, -10.0f});
    auto place = [this](const char* name) -> engine::GameObject& {
      engine::GameObject& panel =
          engine::Instantiate(game::PageTemplates::Get(std::string("UI/Parts/") + name), *holder);
      return panel;
    };
    friendRanking = place("RankingPage").GetComponent<game::RankingPage>();
    allRanking = place("RankingPage").GetComponent<game::RankingPage>();
    allRanking->GetGameObject().SetActive(false);
    search = place("SearchPage").GetComponent<game::SearchPage>();
    search->GetGameObject().SetActive(false);
  }
};

}  // namespace social_panels
