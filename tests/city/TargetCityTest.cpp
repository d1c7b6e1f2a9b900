/*
 * Drives the target city through real attacks, raids, visits and the tutorial's scripted versions,
 * and checks screen, rewards and requests at set moments of each show. A real attack sends a
 * request, waits under the loading overlay and plays its show from the reply; raids and tutorial
 * runs send nothing. A real attack leaves its reward in the manager for the slot, while the
 * tutorial credits coins directly. The last tests change the target during a show or a pending
 * request, where results of the old one must not reach the new city.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/framework/EventModule.h"
#include "tests/city/TargetCityFixture.h"

namespace targetcity {
namespace {

using game::LandData;

// A city with a complete house on land 0, a complete one on land 3 and the rest empty.
std::vector<LandData> TwoHouses() {
  return {LandData(0, true, 1, 4), LandData(1, false, 0, 0), LandData(2, false, 0, 0),
          LandData(3, true, 4, 4), LandData(4, false, 0, 0)};
}

class TargetCityTest : public TargetCityFixture {
 protected:
  // A real attack on land 3, its request answered with `status` and `body`.
  void AttackLand3(long status, const std::string& body) {
    // Expects no earlier request in the test, since it asserts that there is exactly one and
    // answers index 0. A failed assertion here ends only the helper, not the test that called it.
    ASSERT_TRUE(input.Tap(ActionPath(3))) << input.LastError();
    ASSERT_EQ(fake->Count(), 1u);
    fake->Reply(0, status, body);
    // The reply is delivered while frames run, so the show has begun by the time the caller goes
    // on.
    runtime.StepFrames(2);
  }
  void Confirm() { ASSERT_TRUE(input.Tap(PagePath("BottomConfirmButton"))) << input.LastError(); }
  // Kept in the fixture because the handler captures this and counts into it for the whole test.
  int tutorialEvents = 0;
  void CountTutorialEvents() {
    game::GameCore::Event()->Subscribe(game::EventType::Tutorial,
                                       game::EventModule::EventHandle::FromFunction(
                                           [this](const game::EventArgs&) { ++tutorialEvents; }),
                                       false);
  }
};

TEST_F(TargetCityTest, AnAttackDrawsEachLandByItsStateAndOffersOnlyFinishedHousesAboveLevelZero) {
  Start();
  // The first five entries give lands 0 to 4 a different state each. Had one of the later entries
  // been accepted, it would have overwritten a land or reached outside the array.
  SetTarget({LandData(0, true, 1, 4), LandData(1, true, 2, 2), LandData(2, true, 3, 0),
             LandData(3, false, 4, 2), LandData(4, false, 0, 0),
             // Entries outside the city's lands, house types or levels are skipped.
             LandData(7, true, 1, 4), LandData(1, true, 6, 4), LandData(2, true, 1, 5),
             LandData(-1, true, 1, 4)});
  Open(Type::Attack);

  struct Expected {
    const char* house;  // shown picture, or "-" when hidden
    const char* smoke;
    bool scaffold;
  };
  // Level 2 gives the second front smoke, and level 0 adds the large one behind. The unfinished
  // land has a scaffold and no house, and the empty one has neither.
  const Expected expected[5] = {{"house_1_1", "", false},
                                {"house_1_2_damaged", "2", false},
                                {"house_1_3_damaged", "2B", false},
                                {"-", "", true},
                                {"-", "", false}};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const game::Land& land = LandOf(i);
    EXPECT_EQ(Shown(land.HouseImage) ? SpriteName(land.HouseImage) : "-", expected[i].house);
    EXPECT_EQ(Smoke(land), expected[i].smoke);
    EXPECT_EQ(Shown(land.BuildingImage), expected[i].scaffold);
  }
  // The scaffold's number is the level, 2, and not the house type, 4.
  EXPECT_EQ(SpriteName(LandOf(3).BuildingImage), "scaffold_2");
  // Land 2 is finished but at level 0, land 3 is unfinished and land 4 is empty, so there is
  // nothing to attack on them.
  EXPECT_EQ(Offered(), "01---");
  EXPECT_EQ(SpriteName(LandOf(0).ActionButton->GetGameObject().GetComponent<ui::Image>()),
            "target_attack");
  // The mark for digging belongs to raids and must stay off in an attack.
  EXPECT_FALSE(Shown(LandOf(0).LandImage));
  EXPECT_TRUE(Shown(manager->RevengeButton));
  EXPECT_TRUE(Shown(manager->ChangeFriendsButton));
  EXPECT_TRUE(Shown(manager->UserDataGroup));
  EXPECT_EQ(manager->FriendName->GetText(), "Bob");
  EXPECT_EQ(manager->InteractInfoUserName->GetText(), "Bob");
  EXPECT_FALSE(Shown(manager->BottomConfirmButton));
  EXPECT_TRUE(Shown(&city->GetGameObject()));
  EXPECT_TRUE(manager->NowCityController.SameAs(city));
  EXPECT_EQ(SpriteName(manager->FriendImage), "pop_portrait_04");
}

TEST_F(TargetCityTest, AnAttackThatHitsDamagesTheHouseAndLeavesTheRewardThenReturnsToTheSlot) {
  Start();
  SetTarget(TwoHouses());
  manager->IsInteractFinish = false;  // as the slot leaves it
  Open(Type::Attack);
  ASSERT_TRUE(input.Tap(ActionPath(3))) << input.LastError();
  ASSERT_EQ(fake->Count(), 1u);
  EXPECT_EQ(fake->Request(0).url, AttackUrl());
  // The request names the victim and the land only; the outcome and the amount come back in the
  // reply.
  EXPECT_EQ(fake->Request(0).body, R"({"victimUid":"uid-b","interactLandId":3})");
  EXPECT_TRUE(controller->IsLoading());
  // Nothing can start a second request or set the page up again under this one.
  EXPECT_EQ(Offered(), "-----");
  EXPECT_FALSE(Shown(manager->RevengeButton));
  EXPECT_FALSE(Shown(manager->ChangeFriendsButton));
  // A tap that reaches no button returns false, so this shows that the hidden button takes no
  // input either.
  EXPECT_FALSE(input.Tap(ActionPath(0)));

  fake->Reply(0, 200, AttackReply("Attack", 1000, 3));
  runtime.StepFrames(2);
  // 1000 earned times the multiplier 3. It is set as soon as the reply arrives, before the show
  // has ended.
  EXPECT_EQ(manager->AttackRaward, 3000);
  EXPECT_TRUE(Shown(manager->WreckingBallNormal));
  EXPECT_FALSE(Shown(manager->UserDataGroup));
  // The show is sampled at 1.2 s, when the ball is gone and the house still whole, at 1.7 s, when
  // the damage shows, and at 2.2 s, when the result is up.
  runtime.Step(1200);
  EXPECT_FALSE(Shown(manager->WreckingBallNormal));
  EXPECT_EQ(SpriteName(LandOf(3).HouseImage), "house_1_4");
  runtime.Step(500);
  EXPECT_EQ(SpriteName(LandOf(3).HouseImage), "house_1_4_damaged");
  EXPECT_EQ(Smoke(LandOf(3)), "1") << "a house at level 4 shows the smoke of level 3";
  EXPECT_TRUE(Shown(LandOf(3).AttackedCoin));
  EXPECT_FALSE(Shown(manager->InteractInfoGroup));
  runtime.Step(500);
  EXPECT_FALSE(city->IsShowRunning());
  EXPECT_TRUE(Shown(manager->InteractInfoGroup));
  EXPECT_EQ(ResultText(), "You won 3,000 coins!");
  EXPECT_EQ(ConfirmLabel(), "OK!");
  EXPECT_TRUE(Shown(manager->InviteFriendButton));
  const auto events = ClickEvents();
  EXPECT_NE(std::find(events.begin(), events.end(), "Show_Add_Friend_Button"), events.end());
  EXPECT_FALSE(controller->IsLoading());

  Confirm();
  // The test did not switch to the friends tab, so this is still the tab the scene started on. The
  // slot is tab 3, and the switch to it waits for the fade.
  EXPECT_EQ(tabs->CurrentTabPageIndex, 2);
  runtime.Step(560);
  EXPECT_EQ(tabs->CurrentTabPageIndex, 3) << "the slot shows while the screen is black";
  EXPECT_FALSE(Shown(&city->GetGameObject()));
  EXPECT_FALSE(Shown(manager->BottomConfirmButton));
  EXPECT_FALSE(manager->IsInteractFinish) << "released only after the fade-out";
  // The two waits of 560 ms cover the fade to black and the fade back; the flag that lets the slot
  // go on changes only in the second.
  runtime.Step(560);
  EXPECT_TRUE(manager->IsInteractFinish);
  EXPECT_FALSE(Shown(transition));
  EXPECT_EQ(manager->AttackRaward, 3000) << "the slot credits it";
  EXPECT_EQ(fake->Count(), 1u);
}

TEST_F(TargetCityTest, AShieldBlocksARealAttackWhichStillLeavesItsRewardAndNamesTheTarget) {
  Start();
  // Another player's name is an argument of the text, never its format.
  SetTarget(TwoHouses(), "Rex {0}");
  Open(Type::Attack);
  // Remembered before the show moves the shields, so the end of the test can tell whether they
  // went back.
  const ui::Vector2 left = manager->ShieldLeft->GetLocalPosition();
  const ui::Vector2 right = manager->ShieldRight->GetLocalPosition();
  AttackLand3(200, AttackReply("Defended", 500, 2));
  // 500 times 2: a blocked attack still leaves its reward.
  EXPECT_EQ(manager->AttackRaward, 1000);
  // By 350 ms the normal ball has been exchanged for the white one, which is what tells a blocked
  // attack from a hit at this point.
  runtime.Step(350);
  EXPECT_FALSE(Shown(manager->WreckingBallNormal));
  EXPECT_TRUE(Shown(manager->WreckingBallWhite));
  // About 3.05 s into the show, when the explosion plays and the shields are scaled up; one second
  // later the show is over.
  runtime.Step(2700);
  EXPECT_TRUE(Shown(manager->ExplosionParticle));
  EXPECT_GT(manager->ShieldGroup->GetLocalScale().x, 0.0f);
  runtime.Step(1000);
  EXPECT_FALSE(city->IsShowRunning());
  EXPECT_EQ(ResultText(), "Rex {0}'s shields blocked your attack!\nYou won 1,000 coins!");
  EXPECT_EQ(SpriteName(LandOf(3).HouseImage), "house_1_4") << "a blocked attack leaves it";
  EXPECT_EQ(Smoke(LandOf(3)), "");
  EXPECT_FALSE(Shown(manager->WreckingBallWhite));
  EXPECT_FALSE(Shown(manager->ExplosionParticle));
  // Scale, positions and rotations must return to their starting values, because the same objects
  // serve the next blocked attack.
  EXPECT_EQ(manager->ShieldGroup->GetLocalScale().x, 0.0f);
  EXPECT_EQ(manager->ShieldLeft->GetLocalPosition().x, left.x);
  EXPECT_EQ(manager->ShieldRight->GetLocalPosition().x, right.x);
  EXPECT_EQ(manager->ShieldLeft->GetLocalRotation(), 0.0f);
  EXPECT_EQ(manager->ShieldRight->GetLocalRotation(), 0.0f);
}

// One reply that cannot be used as an attack result; name becomes the suffix of the test's name.
struct FailedReply {
  const char* name;
  long status;
  const char* body;
};

class FailedAttackTest : public TargetCityTest,
                         public ::testing::WithParamInterface<FailedReply> {};

TEST_P(FailedAttackTest, AlertsPaysNothingAndLeavesForTheSlot) {
  Start();
  SetTarget(TwoHouses());
  // A leftover amount and an unreleased slot, so that the later 0 and true can only come from the
  // failure path.
  manager->AttackRaward = 777;
  manager->IsInteractFinish = false;
  Open(Type::Attack);
  AttackLand3(GetParam().status, GetParam().body);
  // The alert opens some frames after the reply, so the test waits for it instead of counting
  // them.
  ASSERT_TRUE(runtime.RunUntil([&] { return IsOpen(game::UIPageType::AlertPopup); }));
  EXPECT_EQ(Alert()->_explanationText->GetText(),
            "Could not reach the server.\nPlease check your internet connection.");
  EXPECT_EQ(manager->AttackRaward, 0);
  EXPECT_FALSE(Shown(manager->WreckingBallNormal)) << "no show plays";
  EXPECT_FALSE(city->IsShowRunning());
  runtime.Step(600);
  EXPECT_FALSE(controller->IsLoading());
  Alert()->OnButtonPressed();
  // Long enough for both halves of the fade that takes the player back to the slot.
  runtime.Step(1200);
  EXPECT_EQ(tabs->CurrentTabPageIndex, 3);
  EXPECT_TRUE(manager->IsInteractFinish);
  EXPECT_FALSE(Shown(manager->InteractInfoGroup));
  EXPECT_EQ(SwipeHandlers(), swipeOffHandlersBefore) << "the page's one-shots are gone";
}

// The replies fail at different depths: by their status, by having no battle at all, and by a
// battle that is a number instead of an object.
INSTANTIATE_TEST_SUITE_P(Replies, FailedAttackTest,
                         ::testing::Values(FailedReply{"ServerError", 500, ""},
                                           FailedReply{"NoBattle", 200, "{}"},
                                           FailedReply{"Unreadable", 200, "{\"battle\":7}"}),
                         [](const ::testing::TestParamInfo<FailedReply>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(TargetCityTest, ARaidOffersEveryLandAndEachDigShowsItsCoinsUntilTheThirdEndsIt) {
  Start();
  SetTarget(TwoHouses());
  manager->RaidFirstReward = 1000;
  manager->RaidSecondReward = 0;  // a dig that finds nothing plays without coins
  manager->RaidThirdReward = 250000;
  const int64_t coinsBefore = game::PlayerDataController::CoinCount();
  Open(Type::Raid);
  EXPECT_EQ(Offered(), "01234");
  EXPECT_FALSE(Shown(LandOf(0).LandImage));
  EXPECT_TRUE(Shown(LandOf(1).LandImage)) << "an empty land is marked for digging";
  EXPECT_EQ(SpriteName(LandOf(1).ActionButton->GetGameObject().GetComponent<ui::Image>()),
            "target_raid");
  for (const auto& marker : manager->RaidImage)
    EXPECT_TRUE(Shown(marker));
  EXPECT_FALSE(Shown(manager->RevengeButton));

  // Rewards go by the order of the digs and not by land: the first dig, here on land 1, pays
  // RaidFirstReward.
  ASSERT_TRUE(input.Tap(ActionPath(1))) << input.LastError();
  EXPECT_EQ(Offered(), "-----");
  EXPECT_TRUE(Shown(LandOf(1).HandImage));
  // One shovel marker goes out per dig, starting with the first.
  EXPECT_FALSE(Shown(manager->RaidImage[0]));
  EXPECT_EQ(manager->RaidCountText->GetText(), "1,000");
  // At 1.3 s the hand has given way to the coins, and by 2.9 s they are gone and the lands not yet
  // dug are offered again.
  runtime.Step(1300);
  EXPECT_FALSE(Shown(LandOf(1).HandImage));
  EXPECT_TRUE(Shown(LandOf(1).CoinParticle));
  runtime.Step(1600);
  EXPECT_FALSE(Shown(LandOf(1).CoinParticle));
  EXPECT_EQ(Offered(), "0-234");

  ASSERT_TRUE(input.Tap(ActionPath(2))) << input.LastError();
  runtime.Step(1300);
  EXPECT_FALSE(Shown(LandOf(2).CoinParticle));
  EXPECT_EQ(Offered(), "0--34") << "a dig without coins ends at 1.25 s";
  // The empty dig leaves the counter as the first dig set it.
  EXPECT_EQ(manager->RaidCountText->GetText(), "1,000");

  // A land with a house can be dug as well as an empty one.
  ASSERT_TRUE(input.Tap(ActionPath(0))) << input.LastError();
  EXPECT_EQ(manager->RaidCountText->GetText(), "250,000");
  runtime.Step(2900);
  EXPECT_EQ(Offered(), "-----");
  EXPECT_TRUE(Shown(manager->InteractInfoGroup));
  // 1,000 plus 0 plus 250,000. The total has to be formed before the rewards are cleared.
  EXPECT_EQ(ResultText(), "You won 251,000 coins!");
  EXPECT_EQ(manager->RaidThirdReward, 0);
  // Back to 0 so that the next raid starts with its first dig.
  EXPECT_EQ(city->_raidCount, 0);
  EXPECT_EQ(game::PlayerDataController::CoinCount(), coinsBefore)
      << "the raid's coins come with the server's record";
  EXPECT_EQ(fake->Count(), 0u);
}

TEST_F(TargetCityTest, AVisitOnlyShowsTheCityAndItsBackButtonStaysOnTheFriendsTab) {
  Start();
  SetTarget(TwoHouses());
  manager->IsInteractFinish = false;
  // A marker text: a visit must not write the name of the interaction's target, so it has to
  // survive the opening.
  manager->InteractInfoUserName->SetText("earlier");
  // A visit starts from the friends tab, which makes it possible to see that Back stays there
  // instead of going to the slot.
  tabs->SwitchToTabPage(1);
  runtime.Step(600);
  Open(Type::Visit);
  EXPECT_EQ(Offered(), "-----");
  EXPECT_FALSE(Shown(manager->RevengeButton));
  EXPECT_EQ(ConfirmLabel(), "Back");
  EXPECT_EQ(manager->InteractInfoUserName->GetText(), "earlier");
  // Closing the last dialog normally gives the swipe back; the open page must win over that.
  game::GameCore::Event()->Invoke(game::EventType::ClosedAllPopups, game::EventArgs::Empty());
  EXPECT_FALSE(swipe->CanTrigger) << "a dialog closing over the page leaves the swipe off";

  Confirm();
  runtime.StepFrames(2);
  EXPECT_FALSE(Shown(&city->GetGameObject()));
  EXPECT_TRUE(swipe->CanTrigger);
  EXPECT_EQ(tabs->CurrentTabPageIndex, 1);
  EXPECT_FALSE(Shown(transition));
  EXPECT_FALSE(manager->IsInteractFinish) << "a visit leaves the slot's flag alone";
  // Back at the baseline from Start, so the handler that kept the swipe off has been removed.
  EXPECT_EQ(SwipeHandlers(), swipeOffHandlersBefore);
  game::GameCore::Event()->Invoke(game::EventType::ClosedAllPopups, game::EventArgs::Empty());
  EXPECT_TRUE(swipe->CanTrigger) << "the page left no handler behind";
}

// One scripted attack with its opponent's name, the lands offered, whether shields block it, and
// the result text.
struct TutorialAttack {
  Type type;
  const char* name;
  const char* offered;
  bool blocked;
  const char* result;
};

class TutorialAttackTest : public TargetCityTest,
                           public ::testing::WithParamInterface<TutorialAttack> {};

TEST_P(TutorialAttackTest, PlaysItsFixedOutcomeOnAMadeUpCityWithoutTheServer) {
  const TutorialAttack& c = GetParam();
  Start();
  CountTutorialEvents();
  manager->AttackTutorialSuccessReward = 200;
  // Different amounts for success and failure, so the coins alone show which outcome was played.
  manager->AttackTutorialFailReward = 50;
  // The last real attack's result must not decide a tutorial attack.
  city->_attackResult = c.blocked ? "Attack" : "Defended";
  const int64_t coinsBefore = game::PlayerDataController::CoinCount();
  Open(c.type);
  EXPECT_EQ(manager->FriendName->GetText(), c.name);
  EXPECT_EQ(Offered(), c.offered);
  if (c.type == Type::TutorialAttack) {
    EXPECT_EQ(SpriteName(LandOf(0).HouseImage), "house_1_1_damaged");
    EXPECT_EQ(Smoke(LandOf(0)), "2B");
    EXPECT_EQ(SpriteName(manager->FriendImage), "pop_portrait_02");
  }
  ASSERT_TRUE(input.Tap(ActionPath(3))) << input.LastError();
  // Credited at the tap, before the show has run, unlike a real attack, whose reward waits in the
  // manager for the slot.
  EXPECT_EQ(game::PlayerDataController::CoinCount(), coinsBefore + (c.blocked ? 50 : 200));
  // Covers the longer of the two shows, the blocked one, which is over about 4 s after it begins.
  runtime.Step(4200);
  EXPECT_EQ(ResultText(), c.result);
  EXPECT_EQ(SpriteName(LandOf(3).HouseImage), c.blocked ? "house_1_4" : "house_1_4_damaged");
  EXPECT_EQ(tutorialEvents, 1);
  EXPECT_EQ(fake->Count(), 0u);
}

// The first attack offers one land and hits; the second offers five and is blocked.
INSTANTIATE_TEST_SUITE_P(
    Attacks, TutorialAttackTest,
    ::testing::Values(TutorialAttack{Type::TutorialAttack, "Tom", "---3-", false,
                                     "You won 200 coins!"},
                      TutorialAttack{Type::TutorialAttack2, "Lucy", "01234", true,
                                     "Lucy's shields blocked your attack!\nYou won 50 coins!"}),
    [](const ::testing::TestParamInfo<TutorialAttack>& info) {
      return std::string(info.param.name);
    });

TEST_F(TargetCityTest, TheTutorialRaidCreditsAThirdOfItsRewardPerDigAndShowsTheWhole) {
  Start();
  CountTutorialEvents();
  manager->RaidTutorialReward = 100;
  const int64_t coinsBefore = game::PlayerDataController::CoinCount();
  Open(Type::TutorialRaid);
  EXPECT_EQ(manager->FriendName->GetText(), "Max");
  // The page runs the tutorial raid as an ordinary raid once it is open, so the digs follow the
  // same path.
  EXPECT_EQ(city->_initCityType, Type::Raid);
  EXPECT_EQ(Offered(), "01234");
  for (int dig = 0; dig < 3; ++dig) {
    SCOPED_TRACE(dig);
    ASSERT_TRUE(input.Tap(ActionPath(dig))) << input.LastError();
    // 100 divided by 3 is 33 in whole numbers, so the balance grows by 33, 66 and 99 while the
    // result names the full 100.
    EXPECT_EQ(game::PlayerDataController::CoinCount(), coinsBefore + 33 * (dig + 1));
    EXPECT_EQ(manager->RaidCountText->GetText(), "33");
    runtime.Step(2900);
    // The tutorial hears about each dig once its show has ended, not just about the whole raid.
    EXPECT_EQ(tutorialEvents, dig + 1);
  }
  EXPECT_EQ(ResultText(), "You won 100 coins!");
  EXPECT_EQ(fake->Count(), 0u);
}

// The tutorial hears the revenge list open and close on its made-up city; a real attack's
// list tells nobody.
TEST_F(TargetCityTest, OnlyTheTutorialsRevengeListReportsItsOpeningAndClosing) {
  struct Case {
    bool inTutorial;
    Type type;
    int events;
  };
  Start();
  int opened = 0;
  int closed = 0;
  // Builds a handler that adds to the counter passed in. It keeps a reference, so the counters are
  // declared before the subscriptions and outlast the loop.
  auto count = [](int& counter) {
    return game::EventModule::EventHandle::FromFunction(
        [&counter](const game::EventArgs&) { ++counter; });
  };
  game::GameCore::Event()->Subscribe(game::EventType::OpenedRevengeList, count(opened), false);
  game::GameCore::Event()->Subscribe(game::EventType::CloseRevengeList, count(closed), false);
  // The tutorial flag and the attack type change together; the same handlers serve the cases, so
  // both counters go back to 0 at the start of each.
  for (const Case& c : {Case{false, Type::Attack, 0}, Case{true, Type::TutorialAttack, 1},
                        Case{true, Type::TutorialAttack2, 1}}) {
    SCOPED_TRACE(static_cast<int>(c.type));
    tutorial->InTutorial = c.inTutorial;
    opened = closed = 0;
    SetTarget(TwoHouses());
    Open(c.type);
    // Tapped by object, so the test does not depend on where the button sits in the page.
    ASSERT_TRUE(input.Tap(manager->RevengeButton->GetGameObject())) << input.LastError();
    runtime.StepFrames(2);
    ASSERT_TRUE(Shown(manager->AttackRevengeFriendListPanel));
    EXPECT_EQ(opened, c.events);
    EXPECT_EQ(closed, 0);
    ASSERT_TRUE(input.Tap(manager->CloseRevengePanelButton->GetGameObject())) << input.LastError();
    runtime.StepFrames(2);
    EXPECT_FALSE(Shown(manager->AttackRevengeFriendListPanel));
    // Repeated after closing, so that a close that also reported an opening would be caught.
    EXPECT_EQ(opened, c.events);
    EXPECT_EQ(closed, c.events);
  }
}

TEST_F(TargetCityTest, ANewTargetPickedDuringAShowStopsItBeforeItTouchesTheNewCity) {
  Start();
  SetTarget(TwoHouses());
  Open(Type::Attack);
  AttackLand3(200, AttackReply("Attack", 10, 1));
  // One second in, the ball is still on its way and the house is whole, so the damage and the
  // result would both fall after the change of target.
  runtime.Step(1000);
  // A list's pick hands over another player and opens the page again on the same view.
  // Her portrait is no picture the game may fetch: never the previous target's.
  SetTarget({LandData(3, true, 2, 4)}, "Amy", "http://pictures.example/amy.png");
  Open(Type::Attack);
  // Longer than a hit or a blocked show takes, so leftovers of the old one would have appeared by
  // now.
  runtime.Step(5000);
  EXPECT_NE(SpriteName(manager->FriendImage), "pop_portrait_04");
  EXPECT_EQ(manager->FriendName->GetText(), "Amy");
  // Land 3 now holds house type 2 at level 4, so the expected picture is a whole one and differs
  // from the old target's house_1_4.
  EXPECT_EQ(SpriteName(LandOf(3).HouseImage), "house_1_2") << "the old show's damage";
  EXPECT_EQ(Smoke(LandOf(3)), "");
  EXPECT_FALSE(Shown(LandOf(3).AttackedCoin));
  EXPECT_FALSE(Shown(manager->InteractInfoGroup)) << "the old show's result";
  EXPECT_FALSE(Shown(manager->WreckingBallNormal));
  // The new city has one finished house, and its button is offered although the interrupted attack
  // had hidden the buttons.
  EXPECT_EQ(Offered(), "---3-");
  EXPECT_TRUE(Shown(manager->UserDataGroup));
}

TEST_F(TargetCityTest, ALateAttackReplyAfterTheTargetChangedIsDropped) {
  Start();
  SetTarget(TwoHouses());
  Open(Type::Attack);
  ASSERT_TRUE(input.Tap(ActionPath(3))) << input.LastError();
  // The first request is still unanswered here, so its reply will arrive when the page already
  // belongs to another target.
  SetTarget({LandData(0, true, 2, 4)}, "Amy");
  Open(Type::Attack);
  // Index 0 is the old request. Its reply is a valid hit, so only the change of target can be the
  // reason to drop it.
  fake->Reply(0, 200, AttackReply("Attack", 10, 1));
  runtime.Step(3000);
  EXPECT_FALSE(Shown(manager->InteractInfoGroup));
  // Amy's land 0 stays open to attack; a show started by the late reply would have hidden the
  // button.
  EXPECT_EQ(Offered(), "0----");
  EXPECT_FALSE(controller->IsLoading()) << "the overlay of the dropped request closes";
}

}  // namespace
}  // namespace targetcity
