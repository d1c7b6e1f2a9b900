/*
 * Tests the button that opens a timed event: its hint and pulse, the seen mark kept for each event
 * id, its frame call, and the side bar that holds such buttons. SetActivity() hands the test's own
 * entrance an event and checks the hint; a tap leads to OpenEntrance(), which stores the mark that
 * later checks find. The fixture puts one entrance on a started main screen, and the tests drive
 * it by taps, direct calls and frame steps.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "src/slot/ActivityEntranceButton.h"
#include "src/slot/SideBars.h"
#include "tests/slot/MainScreenFixture.h"

namespace mainscreen {
namespace {

// A timed-event entrance as the event screens build theirs: it checks its hint when it
// gets its event and marks the event seen when opened.
class WheelEntrance : public game::ActivityEntranceButton {
 public:
  int opened = 0;
  int updates = 0;
  game::ActivityGameType Kind() const override { return game::ActivityGameType::wheel; }
  // The base class takes the event first, so that the check looks at the new event's id and not at
  // the one before.
  void SetActivity(std::shared_ptr<game::ActivitySchema> activity) override {
    ActivityEntranceButton::SetActivity(std::move(activity));
    CheckHints(true, Kind());
  }
  // This and the two methods below open the base class's hint and visibility calls to the tests.
  void SetHint(bool on) { SetHintActive(on); }
  void Hide() { HideEntrance(); }
  void Show() { ShowEntrance(); }

 protected:
  void OpenEntrance() override {
    ++opened;
    // Passing false records the opening and stores the seen mark, where true just looks whether
    // the hint is due.
    CheckHints(false, Kind());
  }
  void OnUpdate() override { ++updates; }
};

class EntranceButtonTest : public MainScreenFixture {
 protected:
  EntranceButtonTest() {
    StartMainScreen();
    engine::GameObject& object = ui::CreateUiObject(*root, "WheelEntrance");
    ui::RectOf(object).SetSizeDelta({60.0f, 60.0f});
    object.AddComponent<ui::Image>();
    auto& clickable = object.AddComponent<ui::Button>();
    engine::GameObject& hint = ui::CreateUiObject(object, "Hint");
    hint.SetActive(false);
    // Kept inactive until the button and the hint are assigned, so that the entrance does not
    // start with either of them null.
    object.SetActive(false);
    entrance = &object.AddComponent<WheelEntrance>();
    entrance->m_button = &clickable;
    entrance->_hint = &hint;
    object.SetActive(true);
    runtime.StepFrames(1);
  }
  static std::shared_ptr<game::ActivitySchema> Event(int32_t id) {
    auto event = std::make_shared<game::ActivitySchema>();
    event->id = id;
    return event;
  }
  WheelEntrance* entrance = nullptr;
};

TEST_F(EntranceButtonTest, ANeverOpenedEventPulsesUntilOpenedAndIsMarkedSeenByItsId) {
  entrance->SetActivity(Event(42));
  EXPECT_TRUE(entrance->HintShown());
  EXPECT_TRUE(entrance->IsPulsing());
  ASSERT_TRUE(input.Tap("Main/WheelEntrance")) << input.LastError();
  EXPECT_EQ(entrance->opened, 1);
  // The key ends in the event's id and must match letter for letter. It holds 1 once the event was
  // opened and 0 before, as for event 7 in the next test.
  EXPECT_EQ(game::PlayerDataController::GetData("SEEN_ACITIVITY_42"), 1);
  EXPECT_FALSE(entrance->HintShown()) << "no free wheel: the hint goes with the first open";
  EXPECT_FALSE(entrance->IsPulsing());
  entrance->CheckHints(true, game::ActivityGameType::wheel);
  EXPECT_FALSE(entrance->HintShown()) << "and stays off on later checks";

  entrance->SetActivity(Event(43));
  EXPECT_TRUE(entrance->HintShown()) << "the mark is per event";
}

TEST_F(EntranceButtonTest, KindNoneAndAMissingEventChangeNothing) {
  // No event has been set yet, so there is no id to look up and the hint stays off.
  entrance->CheckHints(true, game::ActivityGameType::wheel);
  EXPECT_FALSE(entrance->HintShown());
  entrance->SetActivity(Event(7));
  // With a real kind, false would mark event 7 as seen. With none, the hint stays on and the
  // stored value stays 0.
  entrance->CheckHints(false, game::ActivityGameType::none);
  EXPECT_TRUE(entrance->HintShown());
  EXPECT_EQ(game::PlayerDataController::GetData("SEEN_ACITIVITY_7"), 0);
}

TEST_F(EntranceButtonTest, OnePulseAtATimeAndItOutlivesHiding) {
  entrance->SetHint(true);
  entrance->SetHint(true);
  // Looks at the scale in mid-pulse. Two punches running together would add up, and the upper
  // bound is there to catch that.
  runtime.Step(250);
  const float scale = ui::RectOf(entrance->GetGameObject()).GetLocalScale().x;
  EXPECT_GT(scale, 1.0f) << "one punch of +1 in x, not two";
  EXPECT_LT(scale, 2.05f);
  entrance->Hide();
  EXPECT_TRUE(entrance->IsPulsing());
  entrance->Show();
  entrance->SetHint(false);
  entrance->SetHint(false);
  EXPECT_FALSE(entrance->IsPulsing());
}

TEST_F(EntranceButtonTest, TheFrameCallRunsOnlyWhileShownThroughTheEntrance) {
  // The object is active, but ShowEntrance() has not run, so no update is counted. After Show()
  // there is one for each frame.
  runtime.StepFrames(3);
  EXPECT_EQ(entrance->updates, 0);
  entrance->Show();
  runtime.StepFrames(3);
  EXPECT_EQ(entrance->updates, 3);
  entrance->Hide();
  runtime.StepFrames(3);
  EXPECT_EQ(entrance->updates, 3);
}

TEST_F(EntranceButtonTest, TheSideBarHidesInTheTutorialAndShowsNoButtonWithoutEvents) {
  engine::GameObject& object = ui::CreateUiObject(*root, "SideBars");
  auto& sideBars = object.AddComponent<game::SideBars>();
  sideBars._container = &object;
  // The template is there to be copied, so the empty list below comes from having no events.
  sideBars._rouletteEntranceTemplate = engine::Prefab("Wheel", [](engine::GameObject& copy) {
    ui::RectOf(copy);
    copy.AddComponent<WheelEntrance>();
  });
  sideBars.Show(true);
  EXPECT_TRUE(object.ActiveSelf());
  EXPECT_TRUE(sideBars.Entrances().empty());
  tutorial->InTutorial = true;
  sideBars.Show(false);
  EXPECT_FALSE(object.ActiveSelf());
  tutorial->InTutorial = false;
  // Shows the bar again after the tutorial, so that Hide() has something to turn off.
  sideBars.Show(false);
  sideBars.Hide(false);
  EXPECT_FALSE(object.ActiveSelf());
}

}  // namespace
}  // namespace mainscreen
