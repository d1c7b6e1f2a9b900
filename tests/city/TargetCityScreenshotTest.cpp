/*
 * Walks the target city through a hit, a blocked attack and a raid, saves a picture at chosen
 * moments and checks that the labels fit. The steps in milliseconds between a tap and a save pick
 * the moment within the running show, so a change to a show's timing changes what is pictured.
 * Names and amounts are chosen to be long, since the widest text is the one that may not fit. The
 * whole walk runs once per language.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "src/framework/Extension.h"
#include "tests/city/TargetCityFixture.h"
#include "tests/screens/ScreenChecks.h"

namespace targetcity {
namespace {

using game::LandData;
using screens::ExpectEveryLabelFits;
using screens::LanguageCase;

// The target city before and after an attack and a raid, drawn by the software renderer, with
// every label measured with the real fonts, in both languages.
class TargetCityScreenshotTest : public TargetCityFixture,
                                 public ::testing::WithParamInterface<LanguageCase> {
 protected:
  TargetCityScreenshotTest() : TargetCityFixture(GetParam().language) {}

  // Checked here and not in a constructor because ASSERT needs a function returning void; a
  // session that could not start fails the test before it draws.
  void SetUp() override { ASSERT_TRUE(shots) << shots.Error(); }

  void ExpectPageFits(const std::string& what) {
    SCOPED_TRACE(what);
    ExpectEveryLabelFits(manager->GetGameObject(), "Page");
  }

  void Save(const std::string& name) { shots.Save(name); }

  // The last attack request answered.
  void Answer(const std::string& interactType) {
    // An empty request list would make Count() - 1 wrap around to a huge index.
    ASSERT_GT(fake->Count(), 0u);
    // Answers the newest request, as the walk sends more than one. The reward shown is 123456
    // times 3, or 370,368.
    fake->Reply(fake->Count() - 1, 200, AttackReply(interactType, 123456, 3));
    runtime.StepFrames(2);
  }

  // The base classes are built before this member, so runtime and uiSystem already exist when the
  // session takes them.
  screens::ScreenshotSession shots{runtime, uiSystem, GetParam()};
};

TEST_P(TargetCityScreenshotTest, BeforeAndAfterAnAttackAndARaid) {
  game::PlayerDataController::SetCoinCount(987654321);
  Start();
  tabs->SwitchToTabPage(1);
  runtime.Step(600);
  // One land per look: whole, damaged at level 2, under a scaffold, whole again, and empty.
  const std::vector<LandData> lands = {LandData(0, true, 1, 4), LandData(1, true, 2, 2),
                                       LandData(2, false, 3, 2), LandData(3, true, 4, 4),
                                       LandData(4, false, 0, 0)};
  SetTarget(lands, "Bob");
  Open(Type::Attack);
  runtime.Step(300);
  ExpectPageFits("attack");
  Save("target_attack_before");

  ASSERT_TRUE(input.Tap(ActionPath(3))) << input.LastError();
  Answer("Attack");
  // After 1.8 s the house is already damaged but the result is not up yet; the next half second
  // brings it.
  runtime.Step(1800);
  Save("target_attack_hit");
  runtime.Step(500);
  ASSERT_TRUE(Shown(manager->InteractInfoGroup));
  ExpectPageFits("hit");
  Save("target_attack_after");

  // The longest result: a blocked attack on a player with a long name, two lines.
  SetTarget(lands, "Maximiliana_the_Great");
  Open(Type::Attack);
  ASSERT_TRUE(input.Tap(ActionPath(0))) << input.LastError();
  Answer("Defended");
  runtime.Step(3100);
  Save("target_attack_blocked_show");
  runtime.Step(1100);
  ASSERT_TRUE(Shown(manager->InteractInfoGroup));
  ExpectPageFits("blocked");
  Save("target_attack_blocked");

  SetTarget(lands, "Bob");
  manager->RaidFirstReward = 123456;
  // The empty second dig covers the shorter show without coins, and the result adds up to
  // 98,888,888 coins.
  manager->RaidSecondReward = 0;
  manager->RaidThirdReward = 98765432;
  Open(Type::Raid);
  runtime.Step(300);
  ExpectPageFits("raid");
  Save("target_raid_before");
  ASSERT_TRUE(input.Tap(ActionPath(4))) << input.LastError();
  // Falls in the middle of the first dig, while its coins are flying.
  runtime.Step(2200);
  ExpectPageFits("dig");
  Save("target_raid_dig");
  runtime.Step(800);
  // Land 4 is already dug, so the remaining two digs go to other lands.
  for (int land : {1, 0}) {
    ASSERT_TRUE(input.Tap(ActionPath(land))) << input.LastError();
    runtime.Step(3000);
  }
  ASSERT_TRUE(Shown(manager->InteractInfoGroup));
  ExpectPageFits("raided");
  Save("target_raid_after");

  // Every caption the page's buttons take, and the two list panels.
  for (const char* key : {"^text_back", "^text_yeah!"}) {
    // Keys are set straight on the label, which measures captions without playing the flows that
    // lead to them.
    game::Extension::SetKey(game::FriendCityController::LabelOf(manager->BottomConfirmButton.Get()),
                            key);
    ExpectPageFits(key);
  }
  // The button is switched on by hand so that its captions are measured on a visible label.
  manager->InviteFriendButton->GetGameObject().SetActive(true);
  for (const char* key : {"^text_add_friend", "^text_pending"}) {
    game::Extension::SetKey(game::FriendCityController::LabelOf(manager->InviteFriendButton.Get()),
                            key);
    ExpectPageFits(key);
  }
  manager->ChangeFriendListPanel->SetActive(true);
  ExpectPageFits("change target list");
  // Closed again so that the revenge list is measured without the other panel over it.
  manager->ChangeFriendListPanel->SetActive(false);
  manager->AttackRevengeFriendListPanel->SetActive(true);
  ExpectPageFits("revenge list");
}

INSTANTIATE_TEST_SUITE_P(Languages, TargetCityScreenshotTest, screens::BothLanguages(),
                         screens::LanguageCaseName);

}  // namespace
}  // namespace targetcity
