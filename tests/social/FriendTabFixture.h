/*
 * Puts the friends tab, built from its template, into slot 1 of the main screen's tabs and lets
 * tests drive it by taps. The builders make server answers in the shape each route uses, and
 * SetLists registers them with the fake game server under the route constants. The page is placed
 * from the beforeStart hook, so `page` is null until the main screen starts. Requests are answered
 * only while Settle runs, which the tab switches and Tap call themselves.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/Prefab.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Toggle.h"
#include "src/framework/GameCore.h"
#include "src/framework/ui/PageTemplates.h"
#include "src/network/GameDataModule.h"
#include "src/network/NetworkModule.h"
#include "src/network/PlayerDataController.h"
#include "src/slot/TabButton.h"
#include "src/social/FriendTabPage.h"
#include "src/social/SearchPage.h"
#include "src/social/ViewPlayerLoopItem.h"
#include "tests/slot/MainScreenFixture.h"
#include "tests/social/FakeGameServer.h"
#include "tests/social/ServedMainScreenFixture.h"

namespace friendtab {

using Json = nlohmann::json;

// These texts are the keys under which FakeServer stores its handlers and counts requests: the
// method, a space, and the path below the API prefix. They must match what the game sends letter
// for letter, or the request gets a 404.
inline constexpr const char* kBatch = "POST /batch";
inline constexpr const char* kReceived = "GET /invite/friends";
inline constexpr const char* kSent = "GET /my_invite/friends";
inline constexpr const char* kRecommended = "GET /friends/recommand";
inline constexpr const char* kFriendRanking = "GET /friends/leaderboards";
inline constexpr const char* kAllRanking = "GET /player/leaderboards";
inline constexpr const char* kConfirm = "POST /confirm/friend";
inline constexpr const char* kInvite = "POST /invite/friend";
inline constexpr const char* kMe = "me-uid";

// A server player record as the lists carry it.
inline Json Player(const std::string& uid, const std::string& name, int32_t stars = 0) {
  return {{"_id", uid}, {"name", name}, {"iconName", "pop_portrait_02"}, {"starCount", stars}};
}
// Players "p0".."p{n-1}" named "Player 0"...
inline Json Players(int count, const std::string& prefix = "p") {
  Json list = Json::array();
  // Stars grow by 10 with the index: Players(3) gives 0, 10 and 20.
  for (int i = 0; i < count; ++i)
    list.push_back(Player(prefix + std::to_string(i), "Player " + std::to_string(i), 10 * i));
  return list;
}
// Ranks follow the order given, not the stars: three players get 1, 2 and 3. The outer ranking is
// fixed at 1, whoever is in the list.
inline Json Ranking(const Json& players) {
  Json rows = Json::array();
  int rank = 0;
  for (const auto& player : players)
    rows.push_back({{"player", player}, {"ranking", ++rank}});
  return {{"ranking", 1}, {"leaderboards", rows}};
}
// Each player is wrapped in an object of its own here, while the received and sent lists are plain
// arrays of players.
inline Json Recommended(const Json& players) {
  Json rows = Json::array();
  for (const auto& player : players)
    rows.push_back({{"player", player}});
  return {{"friends", rows}};
}

// The friends tab from its template in place of the main screen's recording page of tab 1.
inline game::FriendTabPage* PlaceFriendTab(engine::GameObject& root, game::TabPageController& tabs,
                                           game::TabPage& recording) {
  // A function that returns a value cannot use ASSERT macros, so it records the failure and
  // returns null by hand.
  engine::GameObject* tab = root.FindChild("Tabs/Friend");
  EXPECT_NE(tab, nullptr);
  if (tab == nullptr)
    return nullptr;
  auto* page = engine::Instantiate(game::PageTemplates::Get("UI/Parts/FriendTabPage"), *tab)
                   .GetComponent<game::FriendTabPage>();
  EXPECT_NE(page, nullptr);
  if (page != nullptr) {
    // The new page takes over the rect of the page it replaces, then its slot, so the tab
    // controller finds it there at index 1.
    page->_rectTransform = recording._rectTransform;
    tabs._tabPages[1] = page;
  }
  return page;
}

// The main screen with the friends tab from its template in tab 1 and the real tab bar,
// on a fake game server that answers the five lists from what each test sets.
class FriendTabFixture : public social_server::ServedMainScreenFixture {
 protected:
  // Every route gets an answer before the screen starts, with all lists empty. A test that needs
  // players calls SetLists before the tab loads.
  FriendTabFixture() {
    game::PlayerDataController::SetFirebaseUID(std::string(kMe));
    SetLists(Json::array(), Json::array(), Json::array(), Json::array(), Json::array());
    server.OnJson(kConfirm, Json::object());
    server.OnJson(kInvite, Json::object());
    beforeStart = [this] { page = PlaceFriendTab(*root, *tabs, *pages[1]); };
  }

  // Replaces all five answers at once. A page that has already loaded shows the change only after
  // its next reload.
  void SetLists(const Json& received, const Json& sent, const Json& recommended,
                const Json& friends, const Json& everyone) {
    server.OnJson(kReceived, received);
    server.OnJson(kSent, sent);
    server.OnJson(kRecommended, Recommended(recommended));
    server.OnJson(kFriendRanking, Ranking(friends));
    server.OnJson(kAllRanking, Ranking(everyone));
  }

  // Serves what was sent and lets the answers in, a few frames at a time.
  void Settle(int frames = 6) {
    // Serving comes before the frame, so the game can take the answer in that frame. A request
    // sent in reaction is answered in the next round, which is why one round is not enough for a
    // chain.
    for (int i = 0; i < frames; ++i) {
      server.Serve();
      runtime.StepFrames(1);
    }
  }
  void ShowFriendTab() {
    tabs->SwitchToTabPage(game::TabPageController::kFriendTab);
    Settle();
    runtime.Step(400);  // the slide
  }
  void ShowMapTab() {
    tabs->SwitchToTabPage(game::TabPageController::kMapTab);
    Settle();
  }
  // Counts whole batches; the reads inside one are counted under their own GET routes.
  int Batches() const { return server.Count(kBatch); }

  game::GameDataModule& Model() { return *game::GameCore::GameData(); }
  // An object that is on but lies under an inactive parent does not count as shown, nor does null.
  static bool Shown(const engine::GameObject* object) {
    return object != nullptr && object->ActiveInHierarchy();
  }
  template <class T>
  static bool Shown(const engine::Ref<T>& part) {
    // Only the matching branch is compiled for T: a game object is checked directly, a component
    // through the object it sits on.
    if constexpr (std::is_same_v<T, engine::GameObject>) {
      return Shown(part.Get());
    } else {
      const T* target = part.Get();
      return target != nullptr && target->GetGameObject().ActiveInHierarchy();
    }
  }
  // The uids the shown rows of a pool show, in order.
  static std::vector<std::string> ShownUids(
      const std::vector<engine::Ref<game::ViewPlayerLoopItem>>& rows) {
    std::vector<std::string> uids;
    // The rows are a reused pool, so hidden ones are left out whatever uid they carry.
    for (const auto& row : rows) {
      if (Shown(row))
        uids.push_back(row->CurrentUid());
    }
    return uids;
  }
  void Tap(engine::GameObject& object) {
    runtime.StepFrames(1);
    // A failed ASSERT leaves only this method: the test is marked as failed but goes on after the
    // call, and Settle is skipped.
    ASSERT_TRUE(input.Tap(object)) << input.LastError();
    Settle();
  }
  template <class T>
  void Tap(const engine::Ref<T>& part) {
    ASSERT_NE(part.Get(), nullptr);
    Tap(part->GetGameObject());
  }
  // The JSON body of the last request sent to `route`.
  Json LastBody(const std::string& route) const {
    // Walks from the newest request to the oldest. The test comes before the decrement, so the
    // unsigned index stops at 0 without wrapping: 3 requests give 2, 1, 0.
    for (size_t i = wire->Count(); i-- > 0;) {
      if (server.RouteOf(i) == route)
        return Json::parse(wire->Request(i).body);
    }
    // With no match the test fails here and the caller gets a null JSON value.
    ADD_FAILURE() << "nothing sent to " << route;
    return {};
  }

  game::FriendTabPage* page = nullptr;
};

}  // namespace friendtab
