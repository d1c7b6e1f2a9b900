#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "src/framework/I18N.h"
#include "tests/screens/ScreenChecks.h"
#include "tests/social/FriendTabFixture.h"

namespace friendtab {
namespace {

using screens::LanguageCase;

// The friends tab's three pages drawn by the software renderer with the game's fonts and
// sprites, in each language; every shown label, drawn at the size its box resolves to, stays
// inside its box.
class FriendTabScreenshotTest : public FriendTabFixture,
                                public ::testing::WithParamInterface<LanguageCase> {
 protected:
  FriendTabScreenshotTest() { game::PlayerDataController::SetSavedProfile("pop_portrait_05"); }

  void Draw(const std::string& name) {
    for (int i = 0; i < 20; ++i) {  // sprites and portraits arrive
      Settle(1);
      runtime.Step(50);
    }
    const int checked = screens::ExpectEveryLabelFits(page->GetGameObject(), "FriendTabPage",
                                                      {.slack = 0.5f, .skipEmpty = true});
    EXPECT_GT(checked, 0);
    shots.Save(name);
  }

  screens::ScreenshotSession shots{runtime, uiSystem, GetParam()};
};

TEST_P(FriendTabScreenshotTest, TheThreePagesFitTheirLabels) {
  ASSERT_TRUE(shots) << shots.Error();
  const Json received = {Player("r0", "Sakura Tanaka", 48), Player("r1", "Oliver Brightwater", 7)};
  const Json sent = {Player("s0", "ミナ", 23)};
  const Json recommended = {Player("c0", "Jonas Eriksson-Lind", 112), Player("c1", "健二", 64),
                            Player("c2", "Priya", 0)};
  const Json friends = {Player(kMe, "Me", 31), Player("f1", "Sakura Tanaka", 48)};
  const Json everyone = {Player("a0", "Oliver Brightwater", 190), Player(kMe, "Me", 31),
                         Player("a2", "ミナ", 23)};
  SetLists(received, sent, recommended, friends, everyone);
  StartMainScreen();
  ShowFriendTab();
  Draw("friend_tab_invitation");
  Tap(page->_friendToggle->GetGameObject());
  Draw("friend_tab_friends");
  Tap(page->_allRankingToggle->GetGameObject());
  Draw("friend_tab_all_ranking");
}

INSTANTIATE_TEST_SUITE_P(Languages, FriendTabScreenshotTest, screens::BothLanguages(),
                         screens::LanguageCaseName);

}  // namespace
}  // namespace friendtab
