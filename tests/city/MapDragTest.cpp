#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TestRuntime.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/UiSystem.h"
#include "src/city/CityDragHandler.h"
#include "src/city/MapInteractHandler.h"

namespace {

// A 1080-wide range around a screen-wide content, the shape of the world map: the content
// may move 360 either way before an edge of the map would come into view.
class MapDragTest : public ::testing::Test {
 protected:
  MapDragTest() {
    engine::Scene& scene = runtime.GetEngine().Scenes().CreateScene("Game");
    canvas = &scene.CreateGameObject("Canvas");
    ui::RectOf(*canvas);
    canvas->AddComponent<ui::Canvas>();
    range = &ui::CreateUiObject(*canvas, "Range");
    ui::RectOf(*range).SetSizeDelta({1080.0f, 640.0f});
    content = &ui::CreateUiObject(*range, "Content");
    ui::RectOf(*content).SetSizeDelta({360.0f, 640.0f});
    content->AddComponent<ui::Image>();  // something to hit
  }

  game::MapInteractHandler& Map(bool canDrag = true) {
    auto& map = content->AddComponent<game::MapInteractHandler>();
    map._dragRangeRect = &ui::RectOf(*range);
    map._contentRectTansform = &ui::RectOf(*content);
    map._canDrag = canDrag;
    runtime.StepFrames(1);  // starts it
    return map;
  }

  // Screen pixels, y up, origin bottom left; the canvas centre is (180, 320).
  static ui::PointerEventData At(float x, float y) {
    ui::PointerEventData data;
    data.position = {x, y};
    return data;
  }

  float X() const { return ui::RectOf(*content).GetLocalPosition().x; }
  float Y() const { return ui::RectOf(*content).GetLocalPosition().y; }

  engine::TestRuntime runtime;
  ui::UiSystem uiSystem{runtime.GetEngine()};
  ui::TestInput input{runtime, uiSystem};
  tween::TweenManager tweens{runtime.GetEngine()};
  engine::GameObject* canvas = nullptr;
  engine::GameObject* range = nullptr;
  engine::GameObject* content = nullptr;
};

TEST_F(MapDragTest, DragsStopAtEitherEdgeAndStayLevel) {
  struct Case {
    const char* what;
    float fromX, toX, toY;
    float wantX;
  };
  const std::vector<Case> cases = {
      {"within the map", 180, 280, 320, 100},
      {"to the right edge exactly", 180, 540, 320, 360},
      {"past the right edge", 180, 541, 320, 360},
      {"far past the right edge", 180, 5000, 320, 360},
      {"to the left edge exactly", 180, -180, 320, -360},
      {"past the left edge", 180, -181, 320, -360},
      {"far past the left edge", 180, -5000, 320, -360},
      {"upwards: no vertical move", 180, 200, 600, 20},
      {"downwards past the screen", 180, 150, -900, -30},
  };
  game::MapInteractHandler& map = Map();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui::RectOf(*content).SetLocalPosition({0.0f, 0.0f});
    ui::PointerEventData begin = At(c.fromX, 320);
    map.OnBeginDrag(begin);
    ui::PointerEventData drag = At(c.toX, c.toY);
    map.OnDrag(drag);
    EXPECT_FLOAT_EQ(X(), c.wantX);
    EXPECT_FLOAT_EQ(Y(), 0.0f);
  }
}

TEST_F(MapDragTest, TheGrabPointStaysUnderTheFinger) {
  game::MapInteractHandler& map = Map();
  ui::RectOf(*content).SetLocalPosition({-200.0f, 0.0f});
  ui::PointerEventData begin = At(100, 300);
  map.OnBeginDrag(begin);
  ui::PointerEventData drag = At(150, 310);
  map.OnDrag(drag);
  EXPECT_FLOAT_EQ(X(), -150.0f);
  // A second drag of the same grab goes on from where the first left it.
  ui::PointerEventData back = At(0, 310);
  map.OnDrag(back);
  EXPECT_FLOAT_EQ(X(), -300.0f);
}

// Through the event system: the map follows from where the drag began (past the press's
// threshold) and stops at each edge however far the pointer goes, off the window included.
TEST_F(MapDragTest, AMouseDragMovesTheMapAndStopsAtTheEdge) {
  Map();
  input.DragAlong({{180, 320}, {260, 320}, {340, 320}}, 200);
  EXPECT_GT(X(), 140.0f);
  EXPECT_LE(X(), 160.0f);
  ui::RectOf(*content).SetLocalPosition({0.0f, 0.0f});
  input.DragAlong({{180, 320}, {500, 320}, {900, 330}}, 200);
  EXPECT_FLOAT_EQ(X(), 360.0f);
  ui::RectOf(*content).SetLocalPosition({0.0f, 0.0f});
  input.DragAlong({{180, 320}, {-200, 320}, {-800, 300}}, 200);
  EXPECT_FLOAT_EQ(X(), -360.0f);
  EXPECT_FLOAT_EQ(Y(), 0.0f);
}

TEST_F(MapDragTest, WithoutCanDragNothingMoves) {
  game::MapInteractHandler& map = Map(false);
  ui::PointerEventData begin = At(180, 320);
  map.OnBeginDrag(begin);
  ui::PointerEventData drag = At(5000, 320);
  map.OnDrag(drag);
  input.DragAlong({{180, 320}, {300, 320}}, 100);
  EXPECT_FLOAT_EQ(X(), 0.0f);
}

// A range scaled to nothing cannot take the pointer: the drag only applies the bounds.
TEST_F(MapDragTest, APointerOutsideAnyLocalSpaceOnlyBounds) {
  game::MapInteractHandler& map = Map();
  ui::RectOf(*content).SetLocalPosition({900.0f, 40.0f});
  ui::RectOf(*range).SetLocalScale({0.0f, 0.0f});
  ui::PointerEventData drag = At(10, 10);
  map.OnDrag(drag);
  EXPECT_FLOAT_EQ(X(), 360.0f);
  EXPECT_FLOAT_EQ(Y(), 0.0f);
}

TEST(DragHandlerRatio, FollowsTheScreenShape) {
  struct Case {
    int width, height;
    float want;
  };
  for (const Case& c : std::vector<Case>{
           {1080, 2340, 1.21875f}, {1080, 1920, 1.0f}, {360, 640, 1.0f}, {1536, 2048, 0.75f}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    EXPECT_FLOAT_EQ(game::DragHandler::ScreenRatio(c.width, c.height), c.want);
  }
}

// On a tall screen the content grows by the ratio and may go further by what it gained.
TEST_F(MapDragTest, ATallScreenScalesTheMapAndWidensItsBounds) {
  uiSystem.SetScreenSizeOverride({1080.0f, 2340.0f});
  game::MapInteractHandler& map = Map();
  EXPECT_FLOAT_EQ(map.ratio, 1.21875f);
  EXPECT_FLOAT_EQ(ui::RectOf(*content).GetLocalScale().x, 1.21875f);
  ui::PointerEventData begin = At(540, 1170);
  map.OnBeginDrag(begin);
  ui::PointerEventData right = At(100000, 1170);
  map.OnDrag(right);
  EXPECT_FLOAT_EQ(X(), 540.0f - 180.0f + (180.0f * 1.21875f - 180.0f));
  ui::PointerEventData left = At(-100000, 1170);
  map.OnDrag(left);
  EXPECT_FLOAT_EQ(X(), -540.0f + 180.0f + (-180.0f * 1.21875f + 180.0f));
}

TEST_F(MapDragTest, TheFocusSlidesTheCurrentCityToTheMiddle) {
  game::MapInteractHandler& map = Map();
  engine::GameObject& button = ui::CreateUiObject(*content, "CityButton");
  ui::RectOf(button).SetLocalPosition({-420.0f, 100.0f});
  int completed = 0;
  map.AutoFocusNowCity([&completed] { ++completed; });  // no button set: nothing
  runtime.Step(400);
  EXPECT_EQ(completed, 0);
  EXPECT_FLOAT_EQ(X(), 0.0f);

  map.GoNowCityPoint = &ui::RectOf(button);
  map.AutoFocusNowCity([&completed] { ++completed; });
  runtime.Step(150);
  EXPECT_EQ(completed, 0);
  runtime.Step(200);
  EXPECT_EQ(completed, 1);
  EXPECT_FLOAT_EQ(X(), 240.0f);  // -(-420 + 360 / 2)
  // In the range's space the button now sits at the content's origin shifted by half its width.
  EXPECT_FLOAT_EQ(X() + ui::RectOf(button).GetLocalPosition().x, -180.0f);
}

TEST(CityDragHandlerKind, DragsLikeTheMap) {
  engine::TestRuntime runtime;
  engine::Scene& scene = runtime.GetEngine().Scenes().CreateScene("City");
  engine::GameObject& canvas = scene.CreateGameObject("Canvas");
  ui::RectOf(canvas);
  canvas.AddComponent<ui::Canvas>();
  engine::GameObject& range = ui::CreateUiObject(canvas, "Range");
  ui::RectOf(range).SetSizeDelta({500.0f, 640.0f});
  engine::GameObject& city = ui::CreateUiObject(range, "City");
  ui::RectOf(city).SetSizeDelta({360.0f, 640.0f});
  auto& handler = city.AddComponent<game::CityDragHandler>();
  handler._dragRangeRect = &ui::RectOf(range);
  runtime.StepFrames(1);
  ui::PointerEventData begin;
  begin.position = {180, 320};
  handler.OnBeginDrag(begin);
  ui::PointerEventData drag;
  drag.position = {1000, 320};
  handler.OnDrag(drag);
  EXPECT_FLOAT_EQ(ui::RectOf(city).GetLocalPosition().x, 70.0f);
}

}  // namespace
