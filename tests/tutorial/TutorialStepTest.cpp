/*
 * Checks the marker components that make a page's controls findable by tutorial part and step, and
 * that let a script press them or wait for a press. The tests open one and the same marked page,
 * some of them several times, and look at the registry, the listeners, the actions and the
 * highlight images. The registry is static and would carry markers from one test to the next, so
 * the fixture empties it before and after each one. Opening and closing a page both step a frame,
 * after which the registry is expected to be up to date.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TestRuntime.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "src/framework/ui/PageTemplates.h"
#include "src/slot/SpinButton.h"
#include "src/slot/TabButton.h"
#include "src/tutorial/TutorialStepBase.h"
#include "src/tutorial/TutorialStepButtons.h"
#include "src/tutorial/TutorialStepInput.h"
#include "src/tutorial/TutorialStepSpinButton.h"
#include "src/tutorial/TutorialStepTabButton.h"

namespace game {
namespace {

// A page with one marked control of each kind, as templates mark them.
constexpr const char* kMarkedPage = R"({
  "children": [
    {"name": "Build", "components": {"Image": {}, "Button": {},
      "TutorialStepButtons": {"tutorialType": "CreateFirstBuilding", "step": "Step1"}}},
    {"name": "Plain", "components": {"Button": {},
      "TutorialStepButtons": {"tutorialType": "CreateFirstBuilding", "step": "Step2"}}},
    {"name": "Unmarked", "components": {"Button": {},
      "TutorialStepButtons": {"step": "Step3"}}},
    {"name": "Name", "components": {"Image": {}, "InputField": {},
      "TutorialStepInput": {"tutorialType": "NameChange", "step": "Step4"}}},
    {"name": "Spin", "components": {"SpinButton": {},
      "TutorialStepSpinButton": {"tutorialType": "SlotMachine", "step": "Step2"}}},
    {"name": "SlotTab", "components": {"Image": {}, "TabButton": {},
      "TutorialStepTabButton": {"tutorialType": "SlotMachine", "step": "Step1",
                                "imageReference": "Icon"}},
     "children": [{"name": "Icon", "components": {"Image": {}}}]}
  ]
})";

class TutorialStepTest : public testing::Test {
 protected:
  // The constructor's body runs once the members below exist, and the destructor's body while they
  // still do, so the last reset happens before the runtime takes any open pages down.
  TutorialStepTest() { TutorialStepBase::ResetRegistryForTests(); }
  ~TutorialStepTest() override { TutorialStepBase::ResetRegistryForTests(); }

  // May be called again while an earlier page is still open; each call makes a separate copy with
  // markers for the same parts and steps.
  engine::GameObject& OpenPage(const char* name = "MarkedPage") {
    std::optional<engine::Prefab> prefab = PageTemplates::FromText(name, kMarkedPage);
    EXPECT_TRUE(prefab.has_value());
    engine::GameObject& page = engine::Instantiate(*prefab, scene);
    runtime.StepFrames(1);
    return page;
  }

  // The reference, and anything fetched from the page, must not be used afterwards.
  void Close(engine::GameObject& page) {
    engine::Destroy(page);
    runtime.StepFrames(1);
  }

  // The path must lead to an object on the page that has this component, since the result is
  // dereferenced at once.
  template <class T>
  static T& Marker(engine::GameObject& page, const char* path) {
    return *page.FindChild(path)->GetComponent<T>();
  }

  static ui::Button& ButtonOf(engine::GameObject& page, const char* path) {
    return *page.FindChild(path)->GetComponent<ui::Button>();
  }

  // Must stay ahead of the next two members, which are both initialised from its engine.
  engine::TestRuntime runtime;
  tween::TweenManager tweens{runtime.GetEngine()};  // the spin button's press movement
  engine::Scene& scene = runtime.GetEngine().Scenes().CreateScene("Game");
};

// The control named Unmarked gives a step but no part. It must be found neither under part None
// nor under the first building's Step3, and both places are looked up.
TEST_F(TutorialStepTest, TemplatesRegisterEachMarkerUnderItsPartAndStepButNeverPartNone) {
  engine::GameObject& page = OpenPage();
  struct Case {
    TutorialType part;
    TutorialStep step;
    const char* control;  // nullptr: nothing registered there
  };
  const std::vector<Case> cases = {
      {TutorialType::CreateFirstBuilding, TutorialStep::Step1, "Build"},
      {TutorialType::CreateFirstBuilding, TutorialStep::Step2, "Plain"},
      {TutorialType::CreateFirstBuilding, TutorialStep::Step3, nullptr},
      {TutorialType::NameChange, TutorialStep::Step4, "Name"},
      {TutorialType::SlotMachine, TutorialStep::Step1, "SlotTab"},
      {TutorialType::SlotMachine, TutorialStep::Step2, "Spin"},
      {TutorialType::None, TutorialStep::Step3, nullptr},
  };
  for (const Case& c : cases) {
    TutorialStepBase* found = TutorialStepBase::Find(c.part, c.step);
    if (c.control == nullptr) {
      EXPECT_EQ(found, nullptr) << static_cast<int>(c.part) << "/" << static_cast<int>(c.step);
      continue;
    }
    ASSERT_NE(found, nullptr) << c.control;
    EXPECT_EQ(&found->GetGameObject(), page.FindChild(c.control)) << c.control;
    EXPECT_EQ(found->GetRectTransform(), &ui::RectOf(*page.FindChild(c.control)));
  }
  // Asked after the lookups above, so it also shows that searching for part None leaves no entry
  // behind.
  EXPECT_EQ(TutorialStepBase::RegisteredTutorialSteps().count(TutorialType::None), 0u);
  EXPECT_FALSE(Marker<TutorialStepButtons>(page, "Unmarked").IsRegistered());
}

// Follows one reference to a part's map across closing and reopening the page, then lets two
// copies of the page overlap.
TEST_F(TutorialStepTest, AReopenedPageRegistersItsNewMarkerAndTheEmptiedPartStaysForLaterOnes) {
  engine::GameObject& first = OpenPage();
  // The script takes its part's map when it starts; it must see every later registration.
  const TutorialStepMap& nameSteps =
      TutorialStepBase::RegisteredTutorialSteps().at(TutorialType::NameChange);
  Close(first);
  // Stops the test before the reference is read: had the part's entry been erased with its last
  // marker, the reference would point to nothing.
  ASSERT_EQ(TutorialStepBase::RegisteredTutorialSteps().count(TutorialType::NameChange), 1u);
  EXPECT_TRUE(nameSteps.empty()) << "the part's map outlives its last marker";

  engine::GameObject& second = OpenPage();
  ASSERT_EQ(nameSteps.count(TutorialStep::Step4), 1u);
  EXPECT_EQ(&nameSteps.at(TutorialStep::Step4)->GetGameObject(), second.FindChild("Name"));

  // A newer copy opened while the older still closes: the older one's end leaves the slot.
  engine::GameObject& third = OpenPage();
  // By now the third page's marker has taken over the slot, so a marker that is going away may
  // clear a slot just when it is itself the one registered there.
  Close(second);
  TutorialStepBase* build =
      TutorialStepBase::Find(TutorialType::CreateFirstBuilding, TutorialStep::Step1);
  ASSERT_NE(build, nullptr) << "the older marker's end must not empty the newer one's slot";
  EXPECT_EQ(&build->GetGameObject(), third.FindChild("Build"));
}

// Three presses by three routes follow: from the marker, from the button and from the action. The
// button's own listener hears all three, the tutorial's just the first.
TEST_F(TutorialStepTest, InvokeActsAsATapAndTheOneShotListenerRunsOnceAfterTheButtonsOwn) {
  engine::GameObject& page = OpenPage();
  auto& marker = Marker<TutorialStepButtons>(page, "Build");
  ui::Button& button = ButtonOf(page, "Build");
  std::vector<std::string> calls;
  button.onClick.Add([&] { calls.push_back("own"); });
  marker.AddListener([&] { calls.push_back("tutorial"); });
  EXPECT_TRUE(marker.HasPendingListener());

  marker.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"own", "tutorial"}));
  EXPECT_FALSE(marker.HasPendingListener());

  button.onClick.Invoke();  // the player's second tap
  marker.GetAction()();     // and one forwarded through the overlay
  EXPECT_EQ(calls, (std::vector<std::string>{"own", "tutorial", "own", "own"}));
}

// The pending listener has to be taken out before it is called. If it were cleared afterwards, the
// one it has just added would be lost.
TEST_F(TutorialStepTest, AListenerAddedFromTheOneShotWaitsForTheNextPress) {
  engine::GameObject& page = OpenPage();
  auto& marker = Marker<TutorialStepButtons>(page, "Plain");
  int second = 0;
  marker.AddListener([&] { marker.AddListener([&] { ++second; }); });
  marker.Invoke();
  EXPECT_EQ(second, 0);
  EXPECT_TRUE(marker.HasPendingListener());
  // The second press runs the inner listener and the third finds nothing pending, so the count
  // ends at 1.
  marker.Invoke();
  marker.Invoke();
  EXPECT_EQ(second, 1);
}

TEST_F(TutorialStepTest, ASecondPendingListenerReplacesTheFirst) {
  engine::GameObject& page = OpenPage();
  auto& marker = Marker<TutorialStepButtons>(page, "Plain");
  int first = 0;
  int second = 0;
  marker.AddListener([&] { ++first; });
  marker.AddListener([&] { ++second; });
  marker.Invoke();
  marker.Invoke();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  // Nothing else listens to this button, so a count of zero means that both the replaced and the
  // used listener were taken off it.
  EXPECT_EQ(ButtonOf(page, "Plain").onClick.Count(), 0u) << "no wrapper left on the button";
}

// Covers the spin button, the tab and the input field, whose markers each turn the same kind of
// action into something different: a spin, a click or the focus.
TEST_F(TutorialStepTest, EachKindsActionDrivesItsControlAsItIsWhenTheActionRuns) {
  engine::GameObject& page = OpenPage();

  // Made before the slot installs its spin: the action reads the button when it runs.
  TutorialStepBase::Action spin = Marker<TutorialStepSpinButton>(page, "Spin").GetAction();
  auto& spinButton = *page.FindChild("Spin")->GetComponent<SpinButton>();
  int spins = 0;
  // The action was created while this was still unset, so one that had copied it at that time
  // would not spin.
  spinButton.SpinAction = [&] { ++spins; };
  spin();
  EXPECT_EQ(spins, 1);

  auto& tab = *page.FindChild("SlotTab")->GetComponent<TabButton>();
  TutorialStepBase::Action tabAction = Marker<TutorialStepTabButton>(page, "SlotTab").GetAction();
  int tabClicks = 0;
  tab.AddOnClickListener([&](TabButton*) { ++tabClicks; });
  tabAction();
  EXPECT_EQ(tabClicks, 1);

  auto& field = *page.FindChild("Name")->GetComponent<ui::InputField>();
  EXPECT_FALSE(field.IsFocused());
  Marker<TutorialStepInput>(page, "Name").GetAction()();
  EXPECT_TRUE(field.IsFocused());

  // The other kinds have no press from code and no listener of their own.
  int heard = 0;
  Marker<TutorialStepTabButton>(page, "SlotTab").Invoke();
  Marker<TutorialStepTabButton>(page, "SlotTab").AddListener([&] { ++heard; });
  tab.CallClickAction();
  // Two clicks in total: one from the action and one from the direct call just above. A third
  // would mean that Invoke had pressed the tab after all.
  EXPECT_EQ(tabClicks, 2);
  EXPECT_EQ(heard, 0);

  // An action kept past its control's end does nothing.
  Close(page);
  // Both actions still refer to controls that are gone, so they have to notice that before
  // touching them. The spin count staying at 1 confirms it for the first.
  spin();
  tabAction();
  EXPECT_EQ(spins, 1);
}

// The tab has a picture of its own besides the referenced child, so getting the child's shows that
// the reference takes precedence.
TEST_F(TutorialStepTest, TheHighlightImageIsTheTabMarkersReferenceElseTheMarkersOwn) {
  engine::GameObject& page = OpenPage();
  EXPECT_EQ(Marker<TutorialStepTabButton>(page, "SlotTab").GetImageComponent(),
            page.FindChild("SlotTab/Icon")->GetComponent<ui::Image>());
  EXPECT_EQ(Marker<TutorialStepButtons>(page, "Build").GetImageComponent(),
            page.FindChild("Build")->GetComponent<ui::Image>());
  EXPECT_EQ(Marker<TutorialStepButtons>(page, "Plain").GetImageComponent(), nullptr)
      << "a control without a picture is drawn without one";
}

}  // namespace
}  // namespace game
