#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "src/framework/GameCore.h"
#include "src/framework/GameUtility.h"
#include "src/network/GameDataModule.h"
#include "src/network/PlayerDataController.h"
#include "src/social/FriendListRow.h"
#include "src/social/FriendTabPage.h"
#include "tests/city/TargetCityFixture.h"

namespace targetcity {

// The target-city page of TargetCityFixture with the friends tab's pickers wired into its two
// list panels as the play scene wires them, five cities, and the player "me".
class FriendPickersFixture : public TargetCityFixture {
 protected:
  static constexpr int32_t kHighest = 5;

  struct Friend {
    std::string uid;
    std::string name;
    int32_t stars;
    std::string icon = "pop_portrait_02";
  };

  explicit FriendPickersFixture(engine::SystemLanguage language = engine::SystemLanguage::English)
      : TargetCityFixture(language) {
    game::GameUtility::SetSystemParams({{1, 1}, {3, 1}, {4, kHighest}});
    game::PlayerDataController::SetFirebaseUID("me");
    beforeStart = [this, placePage = beforeStart] {
      placePage();
      WireFriendTab();
    };
  }

  // A player record as the server sends it, with a city of complete houses at `cityLevel`.
  static std::string Player(const std::string& id, const std::string& name, int32_t stars,
                            int32_t cityLevel = 1, const std::string& icon = "pop_portrait_02") {
    std::string lands;
    for (int i = 0; i < 5; ++i)
      lands += std::string(i ? "," : "") + R"({"landId":)" + std::to_string(i) +
               R"(,"buildingId":)" + std::to_string(i + 1) + R"(,"level":4,"completed":true})";
    return R"({"_id":")" + id + R"(","name":")" + name + R"(","iconName":")" + icon +
           R"(","facebookId":0,"shieldCount":0,"starCount":)" + std::to_string(stars) +
           R"(,"coinCount":1000,"city":{"cityLevel":)" + std::to_string(cityLevel) +
           R"(,"land":[)" + lands + "]}}";
  }

  // The friends tab's five lists answered with this friend ranking, in the server's order,
  // and the friend page shown.
  void GiveFriendRanking(const std::vector<Friend>& friends) {
    std::string rows;
    for (size_t i = 0; i < friends.size(); ++i)
      rows += std::string(i ? "," : "") + R"({"ranking":)" + std::to_string(i + 1) +
              R"(,"player":)" +
              Player(friends[i].uid, friends[i].name, friends[i].stars, 1, friends[i].icon) + "}";
    game::GameCore::GameData()->RequestFriendInfos();
    AnswerBatch(fake->Count() - 1, {R"({"leaderboards":[)" + rows + "]}", "[]", "[]",
                                    R"({"friends":[]})", R"({"leaderboards":[]})"});
    friendTab->SetupInteractList();
  }
  // The server's own target of the current attack, as the slot's attack list leaves it.
  void GiveCurrentTarget(const std::string& record) {
    game::GameCore::GameData()->SendAttack({});
    fake->Reply(fake->Count() - 1, 200,
                R"({"randomPlayer":[)" + record + R"(],"friends":[],"revengePlayers":[]})");
    runtime.StepFrames(1);
  }

  // The page on the current target, as the slot leaves it, with its change-target panel open.
  void OpenChangeTarget(Type type = Type::Attack) {
    Open(type);
    ASSERT_TRUE(input.Tap(PagePath("ChangeFriendsButton"))) << input.LastError();
    runtime.StepFrames(1);
  }

  std::vector<game::FriendListRow*> Rows(
      const std::vector<engine::Ref<game::FriendListRow>>& refs) {
    std::vector<game::FriendListRow*> rows;
    for (const auto& ref : refs) {
      if (ref)
        rows.push_back(ref.Get());
    }
    return rows;
  }
  std::vector<std::string> Uids(const std::vector<engine::Ref<game::FriendListRow>>& refs) {
    std::vector<std::string> uids;
    for (auto* row : Rows(refs))
      uids.push_back(row->Data.UID);
    return uids;
  }
  static std::string Label(const game::FriendListRow& row) {
    return game::FriendCityController::LabelOf(row.Data.ActionButton.Get())->GetText();
  }
  std::string InteractRowPath(size_t place) const {
    return PagePath("ChangeFriendListPanel/List/Viewport/Content/Row" + std::to_string(place) +
                    "/ActionButton");
  }
  std::string RevengeRowPath(size_t place) const {
    return PagePath("AttackRevengeFriendListPanel/List/Viewport/Content/Row" +
                    std::to_string(place) + "/ActionButton");
  }
  std::string TargetEntryPath() const {
    return PagePath("ChangeFriendListPanel/TargetEntry/ActionButton");
  }
  // The routes sent since request `from`, below /api/v1.
  std::vector<std::string> RoutesSince(size_t from) const {
    std::vector<std::string> routes;
    const std::string prefix = std::string(kServer) + "/api/v1";
    for (size_t i = from; i < fake->Count(); ++i)
      routes.push_back(fake->Request(i).url.substr(prefix.size()));
    return routes;
  }

  game::FriendTabPage* friendTab = nullptr;

 private:
  void WireFriendTab() {
    friendTab = &pages[1]->GetGameObject().AddComponent<game::FriendTabPage>();
    engine::GameObject& page = manager->GetGameObject();
    friendTab->_interactPageFrinendListTransfrom =
        page.FindChild("ChangeFriendListPanel/List/Viewport/Content");
    friendTab->_attackRevengePageFrinendListTransfrom =
        page.FindChild("AttackRevengeFriendListPanel/List/Viewport/Content");
    friendTab->_targetTitle = page.FindChild("ChangeFriendListPanel/TargetTitle");
    if (engine::GameObject* entry = page.FindChild("ChangeFriendListPanel/TargetEntry"))
      friendTab->_targetData = entry->GetComponent<game::FriendListRow>();
    friendTab->_friendInteractTemplate = game::PageTemplates::Get("UI/Parts/FriendListRow");
    manager->FriendPage = friendTab;
    ASSERT_TRUE(friendTab->_interactPageFrinendListTransfrom);
    ASSERT_TRUE(friendTab->_attackRevengePageFrinendListTransfrom);
    ASSERT_TRUE(friendTab->_targetTitle);
    ASSERT_TRUE(friendTab->_targetData);
  }

  // A batch's answers, each with status 200, matched to the batch by its request number.
  void AnswerBatch(size_t index, const std::vector<std::string>& bodies) {
    std::string body = R"({"batchResults":[)";
    for (size_t i = 0; i < bodies.size(); ++i)
      body += std::string(i ? "," : "") + R"({"response":{"code":200,"body":)" +
              nlohmann::json(bodies[i]).dump() + "}}";
    body += "]}";
    const auto number = fake->Request(index).headers.Find("x-quillmere-request-id");
    net::HttpHeaders headers;
    headers.Add("x-quillmere-request-id", std::string(number.value_or("")));
    fake->Reply(index, 200, std::move(body), std::move(headers));
    runtime.StepFrames(1);
  }
};

}  // namespace targetcity
