#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/city/FriendPickersFixture.h"
#include "tests/screens/ScreenChecks.h"

namespace targetcity {
namespace {

// The change-target and revenge pickers over the target city, filled with more players than
// the panels hold and the longest names, drawn by the software renderer with every label
// measured with the real fonts, in both languages.
class FriendPickersScreenshotTest : public FriendPickersFixture,
                                    public ::testing::WithParamInterface<screens::LanguageCase> {
 protected:
  FriendPickersScreenshotTest() : FriendPickersFixture(GetParam().language) {}

  void SetUp() override { ASSERT_TRUE(shots) << shots.Error(); }
  void ExpectPageFits(const std::string& what) {
    SCOPED_TRACE(what);
    screens::ExpectEveryLabelFits(manager->GetGameObject(), "Page");
  }
  void Save(const std::string& name) { shots.Save(name); }

  screens::ScreenshotSession shots{runtime, uiSystem, GetParam()};
};

TEST_P(FriendPickersScreenshotTest, TheChangeTargetAndRevengePickers) {
  Start();
  tabs->SwitchToTabPage(1);
  runtime.Step(600);
  GiveCurrentTarget(Player("bob", "Bartholomew_Longname", 30, 2, "pop_portrait_05"));
  GiveFriendRanking({{"f1", "Amelia1", 87, "pop_portrait_01"},
                     {"f2", "さくら1", 64, "pop_portrait_03"},
                     {"f3", "Maximiliana_the_Great", 51, "pop_portrait_04"},
                     {"f4", "山田さくらこ", 33, "pop_portrait_06"},
                     {"f5", "Hugo2", 20},
                     {"f6", "ゆい", 7, "pop_portrait_01"},
                     {"f7", "Jonas", 2, "pop_portrait_03"}});
  SetTarget({game::LandData(0, true, 1, 4), game::LandData(3, true, 4, 3)}, "Ann");
  manager->NowFriendData.UID = "ann";  // a friend was picked: the server's target is offered
  OpenChangeTarget();
  runtime.Step(300);
  ASSERT_TRUE(Shown(manager->ChangeFriendListPanel));
  ASSERT_TRUE(Shown(&friendTab->_targetData->GetGameObject()));
  ExpectPageFits("change target");
  Save("picker_change_target");

  manager->RevengeListDatas.clear();
  const char* names[] = {"Rex", "ひなた2", "Bartholomew_Longname", "佐藤", "Esme3", "Felix"};
  for (int i = 0; i < 6; ++i)
    manager->RevengeListDatas.push_back(
        std::make_shared<game::FriendData>("r" + std::to_string(i), names[i], i % 3,
                                           "pop_portrait_0" + std::to_string(i + 1), 0, 10 * i));
  friendTab->SetupRevengeList();
  Open(Type::Attack);
  ASSERT_TRUE(input.Tap(PagePath("RevengeButton"))) << input.LastError();
  runtime.Step(300);
  ASSERT_TRUE(Shown(manager->AttackRevengeFriendListPanel));
  ExpectPageFits("revenge");
  Save("picker_revenge");

  // The tutorial's one made-up row.
  friendTab->SetupRevengeListActionButton(Type::TutorialAttack2);
  runtime.Step(100);
  ExpectPageFits("tutorial revenge");
}

INSTANTIATE_TEST_SUITE_P(Languages, FriendPickersScreenshotTest, screens::BothLanguages(),
                         screens::LanguageCaseName);

}  // namespace
}  // namespace targetcity
