/*
 * Sends pointers, touches and the back key through the UI and checks which object is hit, which
 * events it receives and whether a click results. Input is queued first and handled when a frame
 * runs, so tests step the runtime before they look at the outcome. Two small components serve as
 * targets: one writes its events into a journal shared between objects, the other measures how
 * long it is held. Positions are in screen pixels, and a box at {0, 0} on the canvas is centred on
 * {180, 320}.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/IBeginDragHandler.h"
#include "platform/ui/IDragHandler.h"
#include "platform/ui/IEndDragHandler.h"
#include "platform/ui/IPointerDownHandler.h"
#include "platform/ui/IPointerEnterHandler.h"
#include "platform/ui/IPointerExitHandler.h"
#include "platform/ui/IPointerUpHandler.h"
#include "platform/ui/Mask.h"
#include "platform/ui/ScrollRect.h"
#include "tests/platform/ui/UiFixture.h"

namespace {

using ui::Vector2;

// Writes every pointer event it receives into a shared journal.
class Recorder : public engine::Component,
                 public ui::IPointerDownHandler,
                 public ui::IPointerUpHandler,
                 public ui::IPointerEnterHandler,
                 public ui::IPointerExitHandler,
                 public ui::IBeginDragHandler,
                 public ui::IDragHandler,
                 public ui::IEndDragHandler {
 public:
  // The journal is held by reference and must outlive the component. Several objects can write to
  // the same one, so entries carry the name to show how their events interleave.
  Recorder(std::vector<std::string>& journal, std::string name)
      : m_journal(journal), m_name(std::move(name)) {}
  void OnPointerDown(ui::PointerEventData&) override { Log("down"); }
  void OnPointerUp(ui::PointerEventData&) override { Log("up"); }
  void OnPointerEnter(ui::PointerEventData&) override { Log("enter"); }
  void OnPointerExit(ui::PointerEventData&) override { Log("exit"); }
  void OnBeginDrag(ui::PointerEventData&) override { Log("begin-drag"); }
  void OnDrag(ui::PointerEventData&) override { Log("drag"); }
  void OnEndDrag(ui::PointerEventData&) override { Log("end-drag"); }

 private:
  // Folds a run of drags from the same object into one entry, as their number depends on how many
  // frames the drag takes. Drag, drag, exit, drag is written as drag, exit, drag; other events are
  // logged every time.
  void Log(const std::string& what) {
    if (m_journal.empty() || m_journal.back() != m_name + " " + what || what != "drag")
      m_journal.push_back(m_name + " " + what);
  }
  std::vector<std::string>& m_journal;
  std::string m_name;
};

// Measures how long it has been held, the way a hold-to-repeat button does.
class HoldMeter : public engine::Component,
                  public ui::IPointerDownHandler,
                  public ui::IPointerUpHandler {
 public:
  float heldSeconds = 0.0f;
  // Stays set once reached: a release clears the time held but not this flag.
  bool longPress = false;
  void OnPointerDown(ui::PointerEventData&) override { m_held = true; }
  void OnPointerUp(ui::PointerEventData&) override {
    m_held = false;
    heldSeconds = 0.0f;
  }

 protected:
  void Update() override {
    if (!m_held)
      return;
    // Adds up frame times of the engine clock, so a test reaches a long press by stepping the
    // runtime and not by waiting.
    heldSeconds += engine::Engine::Current().GetTime().DeltaTime();
    if (heldSeconds >= 1.0f)
      longPress = true;
  }

 private:
  bool m_held = false;
};

class EventSystemTest : public uitest::UiFixture {
 protected:
  // The counter is captured by reference and must outlive the button's last click.
  ui::Button& MakeButton(engine::GameObject& parent, const std::string& name, Vector2 position,
                         int& clicks) {
    engine::GameObject& object = Box(parent, name, position, {80, 40});
    auto& button = object.AddComponent<ui::Button>();
    button.onClick.Add([&clicks] { ++clicks; });
    return button;
  }
};

TEST_F(EventSystemTest, RaycastHitsTheLastDrawnTargetFirst) {
  engine::GameObject& back = Box(canvasObject, "Back");
  engine::GameObject& front = Box(canvasObject, "Front");
  engine::GameObject& child = Box(back, "BackChild", {}, {20, 20});
  engine::GameObject& upper = MakeCanvas("Upper", 5);
  engine::GameObject& overlay = Box(upper, "Overlay", {150, 0}, {50, 50});
  // The frame brings the new objects into what was last drawn, which is what raycasts work on.
  runtime.StepFrames(1);

  // The centre lies inside three boxes, and the hits come in the reverse of the drawing order:
  // Back, then its child, then Front.
  const auto hits = ui.Raycaster().RaycastAll({180, 320});
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].object, &front);  // later sibling over earlier one and its children
  EXPECT_EQ(hits[1].object, &child);  // child over its parent
  EXPECT_EQ(hits[2].object, &back);
  // The overlay sits 150 to the right of the centre, so its middle is at x = 330.
  EXPECT_EQ(ui.Raycaster().Raycast({330, 320}), &overlay);  // higher sorting order

  // A canvas with a higher order is hit first even when registered earlier.
  upper.GetComponent<ui::Canvas>()->SetSortingOrder(-1);
  // This box also covers the centre, but its canvas now sorts below the main one, so the hit there
  // must still be Front.
  Box(upper, "UnderAll", {0, 0}, {10, 10});
  runtime.StepFrames(1);
  EXPECT_EQ(ui.Raycaster().Raycast({180, 320}), &front);
}

TEST_F(EventSystemTest, CanvasGroupsAndRaycastFlagsDecideWhatBlocksATap) {
  int clicks = 0;
  MakeButton(canvasObject, "Button", {}, clicks);
  // Created after the button, the cover is drawn over it and fills the screen, so a tap meant for
  // the button meets the cover first.
  engine::GameObject& cover = Box(canvasObject, "Cover", {}, {360, 640});
  cover.GetComponent<ui::Image>()->SetColor(ui::Color::Clear());  // invisible, still blocks

  EXPECT_FALSE(input.Tap("Canvas/Button"));
  // A failed tap names the object that was in the way.
  EXPECT_NE(input.LastError().find("Cover"), std::string::npos);
  EXPECT_EQ(clicks, 0);

  auto& group = cover.AddComponent<ui::CanvasGroup>();
  group.SetBlocksRaycasts(false);  // a cover that passes taps
  EXPECT_TRUE(input.Tap("Canvas/Button"));
  EXPECT_EQ(clicks, 1);

  group.SetBlocksRaycasts(true);
  // Has the same effect for this image as the group that does not block, but works on the one
  // graphic and not on a whole subtree.
  cover.GetComponent<ui::Image>()->SetRaycastTarget(false);
  EXPECT_TRUE(input.Tap("Button"));
  EXPECT_EQ(clicks, 2);

  // A non-interactable group over the button lets the tap reach it but not click.
  canvasObject.AddComponent<ui::CanvasGroup>().SetInteractable(false);
  // A true result says only that the tap reached the button; the click counter shows that it was
  // ignored. The group is on the canvas and so governs everything below it.
  EXPECT_TRUE(input.Tap("Button"));
  EXPECT_EQ(clicks, 2);
}

TEST_F(EventSystemTest, MaskClipsRaycastsToItsRectangle) {
  engine::GameObject& window = Node(canvasObject, "Window", {}, {100, 100});
  window.AddComponent<ui::Mask>();
  engine::GameObject& wide = Box(window, "Wide", {}, {300, 50});
  runtime.StepFrames(1);
  EXPECT_EQ(ui.Raycaster().Raycast({180, 320}), &wide);
  // The child spans x from 30 to 330, but the mask only 130 to 230. The point at 300 is inside the
  // child and outside the mask, so nothing is hit.
  EXPECT_EQ(ui.Raycaster().Raycast({300, 320}), nullptr);
}

TEST_F(EventSystemTest, PressedObjectKeepsThePointerAndDraggingOffItCancelsTheClick) {
  std::vector<std::string> journal;
  engine::GameObject& pad = Box(canvasObject, "Pad", {-100, 0});
  pad.AddComponent<Recorder>(journal, "pad");
  engine::GameObject& other = Box(canvasObject, "Other", {100, 0});
  other.AddComponent<Recorder>(journal, "other");

  // The drag goes from the middle of one box to the middle of the other.
  input.DragAlong({{80, 320}, {280, 320}}, 100);
  // The pressed object goes on receiving drags after the pointer has left it, and gets the release
  // before the end of the drag. The box under the finger sees only enter and exit, never a press,
  // and its exit comes after the release.
  const std::vector<std::string> expected{"pad enter", "pad down",     "pad begin-drag", "pad drag",
                                          "pad exit",  "pad drag",     "other enter",    "pad drag",
                                          "pad up",    "pad end-drag", "other exit"};
  EXPECT_EQ(journal, expected);
}

TEST_F(EventSystemTest, ShortMovesClickButLongerOnesDragTheScrollViewInstead) {
  int clicks = 0;
  engine::GameObject& view = Box(canvasObject, "View", {}, {300, 300});
  auto& scroll = view.AddComponent<ui::ScrollRect>();
  engine::GameObject& content = Node(view, "Content", {}, {300, 900});
  scroll.content = &ui::RectOf(content);
  scroll.horizontal = false;
  MakeButton(content, "Row", {}, clicks);

  // Moving less than the drag threshold is still a tap.
  const Vector2 centre = *input.ScreenCenter("View/Content/Row");
  // The distance is taken from the event system's own threshold, so the test holds if that is
  // changed.
  input.DragAlong({centre, centre + Vector2{0, ui.Events().dragThreshold - 2}}, 50);
  EXPECT_EQ(clicks, 1);
  EXPECT_NEAR(ui::RectOf(content).GetAnchoredPosition().y, 0.0f, 1e-3f);

  // Beyond it the scroll view takes over and the button never clicks.
  input.DragAlong({centre, centre + Vector2{0, 60}}, 100);
  EXPECT_EQ(clicks, 1);
  // Only a lower bound is checked, which leaves open how much of the 60 is used up before the
  // scrolling starts.
  EXPECT_GT(ui::RectOf(content).GetAnchoredPosition().y, 30.0f);
}

TEST_F(EventSystemTest, LongPressIsMeasuredOnTheManualClock) {
  engine::GameObject& button = Box(canvasObject, "Spin");
  auto& meter = button.AddComponent<HoldMeter>();
  ASSERT_TRUE(input.Press("Spin"));
  runtime.Step(900);
  EXPECT_FALSE(meter.longPress);
  // Brings the hold to 1010 ms. The frame beyond one second allows for rounding, as a hundred
  // float steps of 0.01 may add up to slightly less than 1.
  runtime.Step(110);
  EXPECT_TRUE(meter.longPress);
  input.Release();
  EXPECT_EQ(meter.heldSeconds, 0.0f);
}

TEST_F(EventSystemTest, PrimaryPointerStateAndTouchPhasesFollowTheFinger) {
  const ui::InputState& state = ui.Input();
  // Queueing changes nothing by itself; the touch shows up with the next frame. From there the
  // frames give Began, Stationary without new input, Moved and Ended.
  ui.Events().QueuePointerDown(0, {10, 20});
  runtime.StepFrames(1);
  ASSERT_EQ(state.TouchCount(), 1);
  EXPECT_EQ(state.GetTouch(0).phase, ui::TouchPhase::Began);
  EXPECT_TRUE(state.PrimaryHeld());
  EXPECT_TRUE(state.PrimaryWentDown());
  runtime.StepFrames(1);
  EXPECT_EQ(state.GetTouch(0).phase, ui::TouchPhase::Stationary);
  ui.Events().QueuePointerMove(0, {40, 20});
  runtime.StepFrames(1);
  EXPECT_EQ(state.GetTouch(0).phase, ui::TouchPhase::Moved);
  // The delta covers the move since the previous frame: 40 - 10 = 30.
  EXPECT_EQ(state.GetTouch(0).deltaPosition, (Vector2{30, 0}));
  EXPECT_EQ(state.PrimaryPosition(), (Vector2{40, 20}));
  ui.Events().QueuePointerUp(0, {40, 20});
  runtime.StepFrames(1);
  // A lifted finger stays listed for one more frame so that its end can be read, although the
  // pointer no longer counts as held. The frame after that removes it.
  EXPECT_EQ(state.GetTouch(0).phase, ui::TouchPhase::Ended);
  EXPECT_FALSE(state.PrimaryHeld());
  runtime.StepFrames(1);
  EXPECT_EQ(state.TouchCount(), 0);
}

TEST_F(EventSystemTest, BackKeyIsSeenForOneFrameAndRaisesTheEvent) {
  int raised = 0;
  // The same press can be listened for or polled. The polled flag lasts for one frame, so code
  // that asks for it must do so every frame.
  ui.Events().onBackKey.Add([&] { ++raised; });
  input.Back();
  EXPECT_TRUE(ui.Input().BackKeyDown());
  EXPECT_EQ(raised, 1);
  runtime.StepFrames(1);
  EXPECT_FALSE(ui.Input().BackKeyDown());
}

TEST_F(EventSystemTest, DestroyedTargetIsNotHitBeforeTheNextDraw) {
  int clicks = 0;
  ui::Button& button = MakeButton(canvasObject, "Gone", {}, clicks);
  // Draws the button first, so that it belongs to the last drawn picture when it is destroyed.
  runtime.StepFrames(1);
  engine::Destroy(button.GetGameObject());
  // Press and release are handled in the same frame, before anything is drawn anew, so the hit
  // test still meets the picture that contained the button and must pass over it.
  ui.Events().QueuePointerDown(0, {180, 320});
  ui.Events().QueuePointerUp(0, {180, 320});
  runtime.StepFrames(1);
  EXPECT_EQ(clicks, 0);
}

}  // namespace
