/*
 * Draws the social panels and the friend request popup in the languages under test, checks that
 * their labels fit and saves a picture of each state. A test loads the friend lists through the
 * fake server, brings one panel or the popup to the front and passes it to Check. The data has to
 * be loaded before a panel is filled, since the rankings are taken from the model.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/ui/InputField.h"
#include "src/framework/I18N.h"
#include "src/framework/ui/UIModule.h"
#include "src/framework/ui/UIPageBase.h"
#include "tests/screens/ScreenChecks.h"
#include "tests/social/SocialPanelsFixture.h"

namespace social_panels {
namespace {

using screens::LanguageCase;

// The ranking and search panels drawn by the software renderer with the game's fonts and
// sprites, in each language; every shown label stays inside its box.
class SocialPanelsScreenshotTest : public SocialPanelsFixture,
                                   public ::testing::WithParamInterface<LanguageCase> {
 protected:
  // Waits first, because a picture taken earlier could lack its sprites. The name serves both the
  // label check and the picture, saved as "social_" plus the name.
  void Check(engine::Component& panel, const std::string& name) {
    Run(800);  // portraits and medals arrive
    screens::ExpectEveryLabelFits(panel.GetGameObject(), name, {.slack = 0.5f, .skipEmpty = true});
    shots.Save("social_" + name);
  }

  // Built from the fixture's runtime and UI system, which exist by then because base classes are
  // constructed before members.
  screens::ScreenshotSession shots{runtime, uiSystem, GetParam()};
};

TEST_P(SocialPanelsScreenshotTest, TheRankingsAndTheSearchPanelFitTheirLabels) {
  ASSERT_TRUE(shots) << shots.Error();
  StartPanels();
  // Long, short, accented and Japanese names, to try the label boxes with different widths and
  // fonts.
  LoadFriendLists(
      {Player("sakura", "Sakura Tanaka", 188, "pop_portrait_02"),
       Player("oliver", "Oliver Brightwater-Jones", 151, "pop_portrait_03"),
       Player(kMe, "Myself", 57, "pop_portrait_05"), Player("mina", "Mina", 41, "pop_portrait_04"),
       Player("jonas", "Jonas", 23, "pop_portrait_06"),
       Player("kenji", "健二", 12, "pop_portrait_07"), Player("priya", "Priya", 4, "")},
      {Player("zoe", "Zoë Quartermaine", 480, "pop_portrait_08"),
       Player("sakura", "Sakura Tanaka", 188, "pop_portrait_02"),
       Player("max", "Max", 170, "pop_portrait_09"), Player("lea", "Léa", 160, "pop_portrait_10"),
       Player("tom", "Tom", 150, "pop_portrait_01")},
      {Player("tom", "Tom", 150, "pop_portrait_01")});
  friendRanking->SetupRankingData(Model().FriendRankingDatas());
  Check(*friendRanking, "friend_ranking");

  // The panels share one holder, so the last one is switched off before the next is drawn.
  friendRanking->GetGameObject().SetActive(false);
  allRanking->GetGameObject().SetActive(true);
  allRanking->SetupRankingData(Model().AllRankingDatas());
  Check(*allRanking, "all_ranking");

  allRanking->GetGameObject().SetActive(false);
  search->GetGameObject().SetActive(true);
  server.OnJson("GET /search/friends",
                Json::array({Player("mina", "Mina", 41, "pop_portrait_04"),
                             Player("minato", "湊 Minato", 77, "pop_portrait_06"),
                             Player("minami", "Minami Long-Surname", 9, "pop_portrait_07")}));
  // Puts the name in the field for the picture; the call after it starts the search.
  search->m_searchBar->SetText("Min");
  search->OnSearchNameTyped("Min");
  Check(*search, "search_hits");

  // Replaces the answer for the same route, so the panel goes from three hits to none.
  server.OnJson("GET /search/friends", Json::array());
  search->m_searchBar->SetText("Nobody here");
  search->OnSearchNameTyped("Nobody here");
  Check(*search, "search_none");
}

// The requests waiting at start, over the friends tab.
TEST_P(SocialPanelsScreenshotTest, TheFriendRequestsPopupFitsItsLabels) {
  ASSERT_TRUE(shots) << shots.Error();
  StartPanels();
  LoadFriendLists({}, {},
                  {Player("ann", "Ann Longname-Smith", 31, "pop_portrait_03"),
                   Player("ren", "蓮", 12, "pop_portrait_08"), Player("bob", "Bob", 8, "")});
  game::GameCore::UI()->OpenUI(game::UIPageType::FriendInvitationListPopup, {}, true,
                               game::UIPauseMode::Hide);
  // With the wait in Check, the picture is taken about 1400 ms after the popup was asked for.
  Run(600);
  auto* popup = game::GameCore::UI()->GetUI(game::UIPageType::FriendInvitationListPopup);
  ASSERT_NE(popup, nullptr);
  Check(*popup, "friend_requests");
}

// Runs both tests once per language; without it they would have no parameter to run with.
INSTANTIATE_TEST_SUITE_P(Languages, SocialPanelsScreenshotTest, screens::BothLanguages(),
                         screens::LanguageCaseName);

}  // namespace
}  // namespace social_panels
