/*
 * Checks how anchors, pivot, offset and size become world geometry, how the canvas picks its
 * scale, and how screen points map back into a rectangle's own space. The tests set values on
 * nodes under the fixture's canvas, run a layout pass, then read corners, positions or converted
 * points. The pass has to come after the setters and before any read of the cached geometry.
 */
#include <gtest/gtest.h>

#include "platform/ui/RectTransformUtility.h"
#include "tests/platform/ui/UiFixture.h"

namespace {

using ui::Vector2;

class RectTransformTest : public uitest::UiFixture {};

struct RectCase {
  const char* name;
  Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  // Expected world rectangle inside a 200x100 parent whose bottom-left sits at (80, 270).
  float xMin, yMin, width, height;
};

TEST_F(RectTransformTest, WorldRectFollowsAnchorsPivotAndSize) {
  // In the case with margins the size is the anchor span plus sizeDelta, 200 - 20 by 100 - 10. The
  // pivot lands at the parent's centre moved by 5, x = 185, and half of 180 to its left gives xMin
  // 95.
  const RectCase cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 20}, 160, 310, 40, 20},
      {"centred, pivot bottom-left",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {0, 0},
       {40, 20},
       180,
       320,
       40,
       20},
      {"top-left corner", {0, 1}, {0, 1}, {0, 1}, {10, -5}, {40, 20}, 90, 345, 40, 20},
      {"bottom-right corner", {1, 0}, {1, 0}, {1, 0}, {-10, 5}, {40, 20}, 230, 275, 40, 20},
      {"stretched", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, 80, 270, 200, 100},
      {"stretched with margins",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {5, 0},
       {-20, -10},
       95,
       275,
       180,
       90},
      {"stretched across the top", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 30}, 80, 340, 200, 30},
      {"stretched column, pivot right",
       {0.25f, 0},
       {0.75f, 1},
       {1, 0.5f},
       {0, 0},
       {0, 0},
       130,
       270,
       100,
       100},
  };
  // Children from earlier cases stay under this parent, so it must hold no layout component that
  // would arrange them.
  engine::GameObject& parent = Node(canvasObject, "Parent", {0, 0}, {200, 100});
  for (const RectCase& c : cases) {
    SCOPED_TRACE(c.name);
    ui::RectTransform& rect = ui::RectOf(Node(parent, c.name));
    rect.SetAnchorMin(c.anchorMin);
    rect.SetAnchorMax(c.anchorMax);
    rect.SetPivot(c.pivot);
    rect.SetAnchoredPosition(c.anchoredPosition);
    rect.SetSizeDelta(c.sizeDelta);
    ui.RunLayout();
    const auto corners = rect.GetWorldCorners();
    // Corner 0 is the bottom-left and corner 2 the one opposite, so their difference is the size
    // while the node is not rotated.
    EXPECT_NEAR(corners[0].x, c.xMin, 1e-3f);
    EXPECT_NEAR(corners[0].y, c.yMin, 1e-3f);
    EXPECT_NEAR(corners[2].x - corners[0].x, c.width, 1e-3f);
    EXPECT_NEAR(corners[2].y - corners[0].y, c.height, 1e-3f);
    // The pass's cached geometry agrees with the on-demand one.
    const Vector2 cachedMin = rect.CachedWorld().Apply(rect.CachedRect().Min());
    EXPECT_NEAR(cachedMin.x, c.xMin, 1e-3f);
    EXPECT_NEAR(cachedMin.y, c.yMin, 1e-3f);
  }
}

TEST_F(RectTransformTest, CanvasScaleBlendsWidthAndHeightRatiosLogarithmically) {
  // A match of 0 takes the width ratio alone, 1080 / 360 = 3 at either height; a match of 1 takes
  // the height ratio alone.
  EXPECT_FLOAT_EQ(ui::Canvas::ScaleFor({1080, 1920}, {360, 640}, 0.0f), 3.0f);
  EXPECT_FLOAT_EQ(ui::Canvas::ScaleFor({1080, 2340}, {360, 640}, 0.0f), 3.0f);
  EXPECT_NEAR(ui::Canvas::ScaleFor({1080, 2340}, {360, 640}, 1.0f), 2340.0f / 640.0f, 1e-4f);
  // Halfway between ratios 2 and 8 in log space is 4, not 5.
  EXPECT_NEAR(ui::Canvas::ScaleFor({720, 5120}, {360, 640}, 0.5f), 4.0f, 1e-4f);
}

TEST_F(RectTransformTest, ScreenPointsRoundTripThroughLocalSpaceUnderCanvasScaling) {
  SetScreen(1080, 2340);
  engine::GameObject& panel = Node(canvasObject, "Panel", {30, -50}, {200, 120});
  ui::RectTransform& rect = ui::RectOf(panel);
  rect.SetLocalRotation(30.0f);
  rect.SetLocalScale({1.5f, 0.5f});
  ui.RunLayout();
  EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 3.0f);
  EXPECT_NEAR(ui::RectOf(canvasObject).GetSize().y, 780.0f, 1e-3f);

  for (Vector2 local :
       {Vector2{0, 0}, Vector2{-100, 60}, Vector2{99, -59}, Vector2{12.5f, 7.25f}}) {
    const Vector2 screen =
        ui::RectTransformUtility::WorldToScreenPoint(nullptr, rect.LocalToWorld().Apply(local));
    const auto back =
        ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, screen, nullptr);
    ASSERT_TRUE(back.has_value());
    EXPECT_NEAR(back->x, local.x, 1e-2f);
    EXPECT_NEAR(back->y, local.y, 1e-2f);
  }
  // The panel's centre: the screen centre plus its anchored offset times the scale.
  const Vector2 centre = rect.GetWorldPosition();
  EXPECT_NEAR(centre.x, 540.0f + 90.0f, 1e-2f);
  EXPECT_NEAR(centre.y, 1170.0f - 150.0f, 1e-2f);
}

TEST_F(RectTransformTest, ConversionFailsForAZeroScaledRectangle) {
  ui::RectTransform& rect = ui::RectOf(Node(canvasObject, "Flat"));
  // A zero x scale flattens the rectangle onto a line, so its transform has no inverse and both
  // calls must report failure. The point is the screen's centre, so a plain miss is not the cause.
  rect.SetLocalScale({0, 1});
  ui.RunLayout();
  EXPECT_FALSE(
      ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, {180, 320}, nullptr));
  EXPECT_FALSE(ui::RectTransformUtility::RectangleContainsScreenPoint(rect, {180, 320}, nullptr));
}

TEST_F(RectTransformTest, LocalAndWorldPositionSettersMoveThePivotThere) {
  ui::RectTransform& parent = ui::RectOf(Node(canvasObject, "Parent", {50, 0}, {200, 200}));
  parent.SetLocalScale({2, 2});
  ui::RectTransform& child = ui::RectOf(Node(parent.GetGameObject(), "Child"));
  child.SetAnchors({0, 0});
  ui.RunLayout();
  child.SetWorldPosition({100, 100});
  EXPECT_NEAR(child.GetWorldPosition().x, 100.0f, 1e-3f);
  EXPECT_NEAR(child.GetWorldPosition().y, 100.0f, 1e-3f);
  // Local zero is the parent's pivot, 100 units from the sides of its 200x200 rect, while the
  // child is anchored to the bottom-left corner. The parent's scale of 2 does not enter, as both
  // values are in its own units.
  child.SetLocalPosition({0, 0});
  EXPECT_NEAR(child.GetAnchoredPosition().x, 100.0f,
              1e-3f);  // the parent's centre, from its corner
  EXPECT_NEAR(child.GetAnchoredPosition().y, 100.0f, 1e-3f);
}

}  // namespace
