#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/engine/Prefab.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RecyclingListView.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/TextLabel.h"
#include "tests/platform/ui/UiFixture.h"

namespace {

using ui::Vector2;

class ScrollAndListTest : public uitest::UiFixture {
 protected:
  // A 300x400 view at the screen centre with a content anchored to its top edge.
  template <typename T>
  T& MakeScroll(float contentHeight) {
    engine::GameObject& view = Box(canvasObject, "View", {}, {300, 400});
    view.AddComponent<ui::Mask>();
    T& scroll = view.AddComponent<T>();
    engine::GameObject& content = Node(view, "Content");
    ui::RectTransform& rect = ui::RectOf(content);
    rect.SetAnchorMin({0, 1});
    rect.SetAnchorMax({1, 1});
    rect.SetPivot({0.5f, 1});
    rect.SetSizeDelta({0, contentHeight});
    scroll.content = &rect;
    scroll.horizontal = false;
    return scroll;
  }
};

TEST_F(ScrollAndListTest, DragMovesTheContentWithTheFingerAndInertiaCarriesItOn) {
  auto& scroll = MakeScroll<ui::ScrollRect>(2000);
  ui::RectTransform& content = *scroll.content;
  // 100 px up in 100 ms: the content follows the finger from where the drag began (10 px in,
  // at the threshold), then coasts for the release frame.
  input.DragAlong({{180, 300}, {180, 400}}, 100);
  const float released = content.GetAnchoredPosition().y;
  EXPECT_GT(released, 90.0f);
  EXPECT_LT(released, 100.0f);
  EXPECT_GT(scroll.GetVelocity().y, 500.0f);

  runtime.Step(200);
  const float coasting = content.GetAnchoredPosition().y;
  EXPECT_GT(coasting, released + 50.0f);
  runtime.Step(3000);
  EXPECT_EQ(scroll.GetVelocity().y, 0.0f);  // it decelerates to rest
  const float rest = content.GetAnchoredPosition().y;
  runtime.Step(500);
  EXPECT_EQ(content.GetAnchoredPosition().y, rest);
  EXPECT_LT(rest, 1600.0f);  // and stays inside the content
}

TEST_F(ScrollAndListTest, ElasticEdgeStretchesLessThanTheDragAndSettlesBack) {
  auto& scroll = MakeScroll<ui::ScrollRect>(1000);
  scroll.inertia = false;
  std::vector<Vector2> positions;
  scroll.onValueChanged.Add([&](Vector2 p) { positions.push_back(p); });
  // Pull down past the top by 200 px.
  input.DragAlong({{180, 400}, {180, 200}}, 100);
  const float pulled = scroll.content->GetAnchoredPosition().y;
  EXPECT_LT(pulled, -20.0f);
  EXPECT_GT(pulled, -190.0f);  // rubber-banded, not following the finger
  runtime.Step(1000);
  EXPECT_NEAR(scroll.content->GetAnchoredPosition().y, 0.0f, 0.5f);
  EXPECT_NEAR(scroll.GetVerticalNormalizedPosition(), 1.0f, 1e-3f);  // 1 is the top
  EXPECT_FALSE(positions.empty());

  scroll.SetVerticalNormalizedPosition(0.0f);
  EXPECT_NEAR(scroll.content->GetAnchoredPosition().y, 600.0f, 1e-3f);
}

TEST_F(ScrollAndListTest, DragGoesOnWhenTheEventCameraIsDestroyedWhileThePointerIsDown) {
  engine::GameObject& cameraObject = scene.CreateGameObject("UICamera");
  canvas.SetRenderMode(ui::RenderMode::ScreenSpaceCamera);
  canvas.SetWorldCamera(&cameraObject.AddComponent<ui::Camera>());
  auto& scroll = MakeScroll<ui::ScrollRect>(2000);
  scroll.inertia = false;
  runtime.StepFrames(1);  // drawn, so the press finds the view
  input.PressAt({180, 300});
  engine::Destroy(cameraObject);
  runtime.StepFrames(2);  // reaped while the finger is still down

  // Past the threshold the drag begins; the next 50 px move the content as the finger does.
  ui.Events().QueuePointerMove(ui::TestInput::kPointerId, {180, 350});
  runtime.StepFrames(1);
  ui.Events().QueuePointerMove(ui::TestInput::kPointerId, {180, 400});
  runtime.StepFrames(1);
  EXPECT_NEAR(scroll.content->GetAnchoredPosition().y, 50.0f, 1e-3f);
  input.Release();
}

TEST_F(ScrollAndListTest, RecyclingListCreatesOnlyVisibleRowsAndReusesThemWhileScrolling) {
  auto& list = MakeScroll<ui::RecyclingListView>(0);
  list.RegisterTemplate(engine::Prefab("Row", [](engine::GameObject& root) {
    ui::RectTransform& rect = ui::RectOf(root);
    rect.SetSizeDelta({300, 50});
    ui::CreateUiObject(root, "Label").AddComponent<ui::TextLabel>();
  }));
  std::set<int> asked;
  list.InitListView(10000, [&](ui::RecyclingListView& view, int index) {
    asked.insert(index);
    engine::GameObject* row = view.NewListViewItem("Row");
    row->FindChild("Label")->GetComponent<ui::TextLabel>()->SetText("Row " + std::to_string(index));
    return row;
  });
  runtime.StepFrames(1);
  // 400 px of view over 50 px rows: rows 0..7 only.
  EXPECT_EQ(list.ShownItemCount(), 8);
  EXPECT_EQ(list.CreatedItemCount(), 8);
  EXPECT_NEAR(list.content->GetSize().y, 10000 * 50.0f, 1e-2f);
  EXPECT_NE(ui.Recorder().FindText("Row 7"), nullptr);
  EXPECT_EQ(ui.Recorder().FindText("Row 8"), nullptr);

  // Scroll through a few screens by dragging: rows are reused, never more than a screen's worth.
  for (int i = 0; i < 5; ++i)
    input.DragAlong({{180, 200}, {180, 500}}, 100);
  runtime.Step(2000);
  EXPECT_LE(list.CreatedItemCount(), 10);
  EXPECT_GT(list.content->GetAnchoredPosition().y, 1000.0f);
  const int firstShown = static_cast<int>(list.content->GetAnchoredPosition().y / 50.0f);
  ASSERT_NE(list.GetShownItemByIndex(firstShown), nullptr);
  EXPECT_EQ(list.GetShownItemByIndex(0), nullptr);
  EXPECT_GT(asked.size(), 20u);

  // Jumping deep into the list asks for just the rows there.
  list.MovePanelToItemIndex(9000);
  runtime.StepFrames(1);
  EXPECT_NE(list.GetShownItemByIndex(9000), nullptr);
  EXPECT_NE(ui.Recorder().FindText("Row 9000"), nullptr);
  EXPECT_TRUE(ui.Recorder().IsVisible(list.GetShownItemByIndex(9000)->FindChild("Label")));
  EXPECT_LE(list.CreatedItemCount(), 10);

  // A new count resets to the top and asks again.
  list.SetListItemCount(3, true);
  runtime.StepFrames(1);
  EXPECT_EQ(list.ShownItemCount(), 3);
  EXPECT_EQ(list.content->GetAnchoredPosition().y, 0.0f);
}

}  // namespace
