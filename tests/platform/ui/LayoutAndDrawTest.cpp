#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/Mask.h"
#include "platform/ui/ParticleEffect.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "platform/ui/VisualCopy.h"
#include "tests/platform/ui/UiFixture.h"

namespace {

using ui::Vector2;

class LayoutAndDrawTest : public uitest::UiFixture {
 protected:
  // Returns the component, so a test can go on setting it up. Changing the font size here would
  // shift the expected sizes in several tests.
  static ui::TextLabel& Label(engine::GameObject& parent, const std::string& name,
                              const std::string& text) {
    auto& label = Node(parent, name).AddComponent<ui::TextLabel>();
    label.SetText(text);
    label.SetFontSize(20);
    return label;
  }
  static Vector2 TopLeft(engine::GameObject& object) {
    const auto corners = ui::RectOf(object).GetWorldCorners();
    // Corner 1 is the top left one, and y grows upwards, so something further down a column has a
    // smaller y.
    return corners[1];
  }
};

TEST_F(LayoutAndDrawTest, VerticalGroupStacksChildrenAndTheFitterSizesItToThem) {
  engine::GameObject& list = Node(canvasObject, "List", {}, {200, 10});
  ui::RectOf(list).SetPivot({0.5f, 1.0f});
  auto& group = list.AddComponent<ui::VerticalLayoutGroup>();
  // Two horizontal values, then two vertical ones: 10 at either side, 5 above and 5 below.
  group.SetPadding({10, 10, 5, 5});
  group.SetSpacing(4);
  group.SetChildControlHeight(true);
  group.SetChildControlWidth(true);
  // Otherwise the children could be stretched into spare height, and the positions below would no
  // longer follow from their preferred heights.
  group.SetChildForceExpandHeight(false);
  list.AddComponent<ui::ContentSizeFitter>().SetVerticalFit(
      ui::ContentSizeFitter::FitMode::PreferredSize);
  engine::GameObject& a = Node(list, "A");
  a.AddComponent<ui::LayoutElement>().SetPreferredHeight(30);
  Label(list, "B", "Hi");                 // 1.2 em = 24 high
  Node(list, "Hidden").SetActive(false);  // inactive children take no room
  engine::GameObject& c = Node(list, "C");
  c.AddComponent<ui::LayoutElement>().SetPreferredHeight(40);
  runtime.StepFrames(1);

  // Comes to 112, from three visible children with two gaps and the padding. The hidden child adds
  // neither height nor a gap.
  EXPECT_FLOAT_EQ(ui::RectOf(list).GetSize().y, 5 + 30 + 4 + 24 + 4 + 40 + 5);
  const Vector2 listTop = TopLeft(list);
  EXPECT_NEAR(TopLeft(a).y, listTop.y - 5, 1e-3f);
  // B starts below the top padding, A and one gap: 5 + 30 + 4 = 39. C follows after another 24 +
  // 4, at 67.
  EXPECT_NEAR(TopLeft(*list.FindChild("B")).y, listTop.y - 39, 1e-3f);
  EXPECT_NEAR(TopLeft(c).y, listTop.y - 67, 1e-3f);
  EXPECT_NEAR(TopLeft(c).x, listTop.x + 10, 1e-3f);
  EXPECT_NEAR(ui::RectOf(c).GetSize().x, 180.0f, 1e-3f);  // stretched across, less padding
}

TEST_F(LayoutAndDrawTest, HorizontalGroupFitsTextWidthAndGridFillsRows) {
  engine::GameObject& row = Node(canvasObject, "Row", {}, {10, 30});
  auto& group = row.AddComponent<ui::HorizontalLayoutGroup>();
  group.SetChildControlWidth(true);
  group.SetChildForceExpandWidth(false);
  group.SetSpacing(10);
  row.AddComponent<ui::ContentSizeFitter>().SetHorizontalFit(
      ui::ContentSizeFitter::FitMode::PreferredSize);
  Label(row, "Latin", "abcd");     // 4 x 10
  Label(row, "Japanese", "日本");  // 2 x 20
  runtime.StepFrames(1);
  // Comes to 90: the row started 10 wide and grew to its content.
  EXPECT_FLOAT_EQ(ui::RectOf(row).GetSize().x, 40 + 10 + 40);

  engine::GameObject& grid = Node(canvasObject, "Grid", {}, {220, 300});
  auto& cells = grid.AddComponent<ui::GridLayoutGroup>();
  cells.SetCellSize({50, 50});
  cells.SetSpacing({10, 10});
  for (int i = 0; i < 5; ++i)
    Node(grid, "Cell" + std::to_string(i));
  runtime.StepFrames(1);
  // 220 wide fits 3 columns of 50 with gaps of 10.
  const Vector2 origin = TopLeft(grid);
  // The third cell starts after two cells and two gaps, 2 x (50 + 10). A fourth column would need
  // 230, more than the 220 there are, so Cell3 opens the second row 60 further down.
  EXPECT_NEAR(TopLeft(*grid.FindChild("Cell2")).x - origin.x, 120.0f, 1e-3f);
  EXPECT_NEAR(TopLeft(*grid.FindChild("Cell3")).x - origin.x, 0.0f, 1e-3f);
  EXPECT_NEAR(origin.y - TopLeft(*grid.FindChild("Cell3")).y, 60.0f, 1e-3f);
}

TEST_F(LayoutAndDrawTest, DrawListRecordsOrderPlacementAlphaAndClips) {
  auto& panelGroup = Box(canvasObject, "Panel", {}, {200, 200}).AddComponent<ui::CanvasGroup>();
  panelGroup.SetAlpha(0.5f);
  engine::GameObject& panel = panelGroup.GetGameObject();
  panel.AddComponent<ui::Mask>();
  ui::TextLabel& title = Label(panel, "Title", "Hello");
  title.SetAlignment(ui::TextAlignment::Center);
  ui::RectOf(title.GetGameObject()).SetAnchoredPosition({0, 50});
  // The panel reaches 100 to either side of its centre, so a label moved by 400 lies wholly
  // outside the clip.
  Label(panel, "Outside", "Far")
      .GetGameObject()
      .GetComponent<ui::RectTransform>()
      ->SetAnchoredPosition({400, 0});
  Label(canvasObject, "Hidden", "Gone").GetGameObject().SetActive(false);
  runtime.StepFrames(1);

  const render::DrawCommand* hello = ui.Recorder().FindText("Hello");
  ASSERT_NE(hello, nullptr);
  // The panel's centre is at (180, 320), and the title stands 50 above it.
  EXPECT_EQ(hello->bounds.Center(), (Vector2{180, 370}));
  // The label's own colour is opaque; the half comes from the canvas group on its parent.
  EXPECT_FLOAT_EQ(hello->color.a, 0.5f);
  EXPECT_EQ(hello->alignment, ui::TextAlignment::Center);
  EXPECT_TRUE(ui.Recorder().IsVisible(&title.GetGameObject()));
  EXPECT_FALSE(ui.Recorder().IsVisible(panel.FindChild("Outside")));  // masked away
  EXPECT_EQ(ui.Recorder().FindText("Gone"), nullptr);

  const auto& commands = ui.Recorder().Commands();
  // The panel, PushClip, two texts and PopClip make five. The text outside the clip is recorded as
  // well, and only IsVisible tells that it cannot be seen.
  ASSERT_GE(commands.size(), 5u);
  EXPECT_EQ(commands[0].kind, render::DrawKind::Sprite);  // the panel, then its clip, then texts
  EXPECT_EQ(commands[1].kind, render::DrawKind::PushClip);
  EXPECT_EQ(commands.back().kind, render::DrawKind::PopClip);

  panelGroup.SetAlpha(0.0f);
  runtime.StepFrames(1);
  EXPECT_FALSE(ui.Recorder().IsVisible(&title.GetGameObject()));
}

// Layout, auto-sizing and the draw list see only what a rich label shows; a plain label
// shows the same text as written.
TEST_F(LayoutAndDrawTest, RichTextLabelsMeasureAndDrawTheirVisibleTextWithColourRuns) {
  const std::string markup = "<color=#FF0000>abcd</color>ef";
  engine::GameObject& row = Node(canvasObject, "Row", {0, 200}, {10, 30});
  auto& group = row.AddComponent<ui::HorizontalLayoutGroup>();
  group.SetChildControlWidth(true);
  group.SetChildForceExpandWidth(false);
  row.AddComponent<ui::ContentSizeFitter>().SetHorizontalFit(
      ui::ContentSizeFitter::FitMode::PreferredSize);
  ui::TextLabel& rich = Label(row, "Rich", markup);
  // Keeps the text on one line, so its width is simply the number of letters times 10.
  rich.SetWordWrap(false);
  rich.SetRichText(true);
  runtime.StepFrames(1);
  EXPECT_FLOAT_EQ(ui::RectOf(row).GetSize().x, 60.0f) << "six visible letters of 10";

  ui::TextLabel& plain = Label(canvasObject, "Plain", markup);
  ui::TextLabel& fitted = Label(canvasObject, "Fitted", markup);
  ui::RectOf(fitted.GetGameObject()).SetSizeDelta({60, 30});
  fitted.SetAutoSize(true);
  fitted.SetFontSizeMax(30);
  fitted.SetRichText(true);
  // At size 20 the six letters are exactly 60 wide and 24 high, which fits into 60 by 30. Size 21
  // would need 63, so the width sets the limit before the maximum of 30 does.
  EXPECT_FLOAT_EQ(fitted.ResolvedFontSize({60, 30}), 20.0f) << "sized for \"abcdef\"";
  runtime.StepFrames(1);

  const render::DrawCommand* drawn = ui.Recorder().FindText("abcdef");
  ASSERT_NE(drawn, nullptr);
  // One red run covers the first four letters, and "ef" is left to the label's own colour.
  EXPECT_EQ(drawn->colorRuns, (std::vector<render::RichText::Run>{{0, 4, {1, 0, 0, 1}}}));
  // Only the plain label draws the tags as text, so searching for the whole markup leads to its
  // command.
  const render::DrawCommand* asWritten = ui.Recorder().FindText(markup);
  ASSERT_NE(asWritten, nullptr);
  EXPECT_TRUE(asWritten->colorRuns.empty());
  EXPECT_EQ(ui.Recorder().CommandsOf(&plain.GetGameObject()).front(), asWritten);

  // Switching it on or off re-lays the label.
  rich.SetRichText(false);
  runtime.StepFrames(1);
  // The markup has 29 characters, 15 + 4 + 8 + 2, so the row is now 290 wide.
  EXPECT_FLOAT_EQ(ui::RectOf(row).GetSize().x, 10.0f * static_cast<float>(markup.size()));
  plain.SetRichText(true);
  runtime.StepFrames(1);
  EXPECT_EQ(ui.Recorder().CommandsOf(&plain.GetGameObject()).front()->text, "abcdef");
}

TEST_F(LayoutAndDrawTest, AnimatorPlaysTheDefaultStateWhenShownAndPassesOneAfterItsLength) {
  auto controller = std::make_shared<ui::AnimatorController>("Popup");
  // Starts at a value outside the pose range, so a pose function that was never called would show.
  float lastPose = -1.0f;
  controller
      ->AddState({"Open", 0.5f, false, [&](engine::GameObject&, float t) { lastPose = t; }, "Idle"})
      .AddState({"Idle", 1.0f, true, nullptr, ""})
      .AddState({"Close", 0.3f, false, nullptr, ""})
      .AddTransition({"", "close", "Close"});
  engine::GameObject& popup = Node(canvasObject, "Popup");
  // Hidden before the animator is added, so showing it below is what starts the default state.
  popup.SetActive(false);
  auto& animator = popup.AddComponent<ui::Animator>();
  animator.controller = controller;
  popup.SetActive(true);
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Open"));
  // Runs to 490 ms of a state that lasts 500; the next 20 ms carry it past the end.
  runtime.Step(490);
  EXPECT_LT(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f);
  runtime.Step(20);
  // Past its length the open state hands over to its next state.
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  // The last pose is exactly 1, although the step went beyond the state's length, so the popup
  // ends fully open.
  EXPECT_FLOAT_EQ(lastPose, 1.0f);

  animator.Play("Close");
  // 400 ms into a state of 300 ms that neither loops nor names a next state.
  runtime.Step(400);
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Close"));
  EXPECT_GT(animator.GetCurrentAnimatorStateInfo(0).normalizedTime,
            1.0f);  // holds and keeps counting

  popup.SetActive(false);
  popup.SetActive(true);  // shown again: from the default state's start
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Open"));
  EXPECT_EQ(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
  // The trigger takes effect in the next frame, unlike Play, which is checked without one.
  animator.SetTrigger("close");
  runtime.StepFrames(1);
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Close"));
  // An unknown state name changes nothing, and the current state goes on.
  animator.Play("Missing");
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Close"));
}

TEST_F(LayoutAndDrawTest, ParticleEffectPlaysForItsDuration) {
  auto& effect = Node(canvasObject, "Sparkle").AddComponent<ui::ParticleEffect>();
  effect.duration = 0.3f;
  // Plays from the moment it is added to an active object, with no call to Play.
  EXPECT_TRUE(effect.IsPlaying());
  runtime.Step(310);
  EXPECT_FALSE(effect.IsPlaying());
  effect.Play();
  // Stop ends it at once, without a frame in between.
  effect.Stop();
  EXPECT_FALSE(effect.IsPlaying());
}

TEST_F(LayoutAndDrawTest, VisualCopyLooksTheSameAndDoesNothing) {
  int clicks = 0;
  engine::GameObject& source = Box(canvasObject, "Build", {-100, 0}, {120, 50});
  source.GetComponent<ui::Image>()->SetColor(ui::Color(1, 0, 0, 1));
  source.AddComponent<ui::Button>().onClick.Add([&] { ++clicks; });
  source.AddComponent<ui::HorizontalLayoutGroup>().SetSpacing(7);
  Label(source, "Caption", "Build");
  // The copy must take over the rich text switch as well as the text, or its visible text would
  // still contain the tags.
  Label(source, "Tagged", "<color=#00FF00>Go</color>").SetRichText(true);
  engine::GameObject& badge = Box(source, "Badge", {40, 20}, {10, 10});
  // Checks that an inactive child is copied too and stays inactive, instead of being left out or
  // shown.
  badge.SetActive(false);

  engine::GameObject& holder = Node(canvasObject, "Highlight", {100, 0});
  engine::GameObject& copy = ui::VisualCopy::Copy(source, holder);
  // Components that give the look are copied, and the button is not, so the tap below has no
  // handler to call.
  EXPECT_EQ(copy.GetComponent<ui::Button>(), nullptr);
  EXPECT_EQ(copy.GetComponent<ui::Image>()->GetColor(), ui::Color(1, 0, 0, 1));
  EXPECT_FLOAT_EQ(copy.GetComponent<ui::HorizontalLayoutGroup>()->GetSpacing(), 7.0f);
  EXPECT_EQ(copy.FindChild("Caption")->GetComponent<ui::TextLabel>()->GetText(), "Build");
  EXPECT_EQ(copy.FindChild("Tagged")->GetComponent<ui::TextLabel>()->GetVisibleText(), "Go");
  EXPECT_FALSE(copy.FindChild("Badge")->ActiveSelf());
  EXPECT_EQ(ui::RectOf(copy).GetSizeDelta(), (Vector2{120, 50}));

  input.Tap(copy);
  EXPECT_EQ(clicks, 0);
  // One text from the source and one from the copy.
  EXPECT_EQ(ui.Recorder().FindTextsContaining("Build").size(), 2u);
}

}  // namespace
