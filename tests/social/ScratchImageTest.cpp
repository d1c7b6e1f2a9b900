/*
 * Checks the scratch cover at two levels. Some tests call its steps by hand: AddTouchesToMap
 * gathers a touch into a map, and DecreaseTextureAlpha then turns what was gathered into lost
 * alpha and a reported fraction. Others press a simulated finger and call DetectTouches frame by
 * frame, which brings in the growing force, the batching and the late picture. Make builds the
 * cover and steps one frame, because touch values are measured in that frame's delta.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TestRuntime.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/UiSystem.h"
#include "src/social/events/ScratchImage.h"

// The scratch cover on its own, in a canvas of the test runtime (10 ms frames): how one touch
// spreads over the grid, how edges wrap, how the press force grows, and what the scratched
// fraction reports.
namespace game {
namespace {

constexpr float kCell = 10.0f;
// The length of one runtime frame in seconds. Expected touch values are multiples of it, so it has
// to match the step the runtime really takes.
constexpr float kDt = 0.01f;
// About 0.3927: the share a diagonal neighbour gets, against 0.5 for a neighbour at the side.
constexpr float kCorner = 0.5f * 0.7853982f;

struct CoverSettings {
  int length = 8;  // plain-cover cells, or the picture's side
  int hitRadius = 1;
  float alphaPerSecond = 0.01f;
  int touchesPerUpdate = 1;
  bool picture = false;
};

class ScratchImageTest : public ::testing::Test {
 protected:
  ScratchImageTest() {
    engine::Scene& scene = runtime.GetEngine().Scenes().CreateScene("Cover");
    canvas = &scene.CreateGameObject("Canvas");
    ui::RectOf(*canvas);
    canvas->AddComponent<ui::Canvas>();
    runtime.StepFrames(1);
  }

  ScratchImage& Make(const CoverSettings& s) {
    engine::GameObject& object = ui::CreateUiObject(*canvas, "Cover");
    // Stays inactive until the fields below are set, so that nothing the cover does on activation
    // can see half of its settings.
    object.SetActive(false);
    ui::RectTransform& rect = ui::RectOf(object);
    // With the pivot in the corner, local (0, 0) is the corner of cell (0, 0) and At needs no
    // offset.
    rect.SetPivot({0.0f, 0.0f});
    rect.SetSizeDelta({kCell * static_cast<float>(s.length), kCell * static_cast<float>(s.length)});
    auto& raw = object.AddComponent<ui::RawImage>();
    auto& group = object.AddComponent<ui::CanvasGroup>();
    engine::GameObject& pictureObject = ui::CreateUiObject(object, "Picture");
    auto& picture = pictureObject.AddComponent<ui::Image>();
    // Without a sprite the grid size comes from m_plainCoverLength; with one, the texture's side
    // gives it.
    if (s.picture) {
      auto texture = std::make_shared<render::Texture>(s.length, s.length);
      texture->Fill({0.2f, 0.4f, 0.6f, 1.0f});
      picture.SetSprite(render::Sprite::Create("cover", texture));
    }
    auto& cover = object.AddComponent<ScratchImage>();
    cover.m_coverImage = &picture;
    cover.m_coverRawImage = &raw;
    cover.m_coverCanvasGroup = &group;
    cover.m_hitRadius = s.hitRadius;
    cover.m_decreaseAlphaPerSecond = s.alphaPerSecond;
    cover.m_updateTexturePerTouches = s.touchesPerUpdate;
    cover.m_plainCoverLength = s.length;
    object.SetActive(true);
    runtime.StepFrames(1);  // the frame whose delta the touches below use
    return cover;
  }

  // The centre of cell (x, y) in the cover's own space.
  static ui::Vector2 At(int x, int y) {
    // Cell (4, 4) gives (45, 45); aiming at centres keeps rounding from moving a touch into the
    // next cell.
    return {(static_cast<float>(x) + 0.5f) * kCell, (static_cast<float>(y) + 0.5f) * kCell};
  }

  // Declared first because the systems below are built on its engine; they are also destroyed
  // before it.
  engine::TestRuntime runtime;
  ui::UiSystem uiSystem{runtime.GetEngine()};
  tween::TweenManager tweens{runtime.GetEngine()};
  ui::TestInput input{runtime, uiSystem};
  engine::GameObject* canvas = nullptr;
};

struct Spread {
  const char* name;
  int radius;
  int x, y;
  // (cell, expected touch value in units of the frame's delta)
  std::vector<std::pair<ScratchImage::Cell, float>> expected;
};

// Ring 2 uses the squares of the ring 1 weights: 0.5 becomes 0.25 and 0.3927 becomes about 0.154.
// A neighbour at -1 lands on the last column or row, while one at -2 is dropped.
TEST_F(ScratchImageTest, OneTouchSpreadsByTheKernelRingByRingAndWrapsOneCellBeyondAnEdge) {
  const std::vector<Spread> cases = {
      {"radius 1 inside",
       1,
       4,
       4,
       {{{4, 4}, 1.0f},
        {{3, 4}, 0.5f},
        {{5, 4}, 0.5f},
        {{4, 3}, 0.5f},
        {{4, 5}, 0.5f},
        {{3, 3}, kCorner},
        {{5, 5}, kCorner},
        {{3, 5}, kCorner},
        {{5, 3}, kCorner}}},
      {"radius 2: centre once, ring 2 two cells away, weights squared",
       2,
       4,
       4,
       {{{4, 4}, 1.0f},
        {{3, 4}, 0.5f},
        {{2, 4}, 0.25f},
        {{6, 4}, 0.25f},
        {{4, 2}, 0.25f},
        {{2, 2}, kCorner * kCorner},
        {{6, 6}, kCorner * kCorner}}},
      {"left column wraps to the right column",
       1,
       0,
       4,
       {{{0, 4}, 1.0f}, {{7, 4}, 0.5f}, {{7, 3}, kCorner}, {{7, 5}, kCorner}}},
      {"corner wraps on both axes", 1, 0, 0, {{{7, 7}, kCorner}, {{0, 7}, 0.5f}, {{7, 0}, 0.5f}}},
      {"radius 2 in column 0 drops x = -2", 2, 0, 4, {{{6, 4}, 0.0f}, {{7, 4}, 0.5f}}},
      {"radius 2 in column 1 sends x = -1 to the right column",
       2,
       1,
       4,
       {{{7, 4}, 0.25f}, {{0, 4}, 0.5f}, {{3, 4}, 0.25f}}},
  };
  for (const Spread& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchImage& cover = Make({.length = 8, .hitRadius = c.radius});
    cover.AddTouchesToMap(At(c.x, c.y));
    // Cells a case does not list are not checked. With a delta of 0.01 a side neighbour is
    // expected at 0.005.
    for (const auto& [cell, weight] : c.expected)
      EXPECT_NEAR(cover.TouchValue(cell.x, cell.y), weight * kDt, 1e-6f)
          << "cell " << cell.x << "," << cell.y;
    // A new cover for each case keeps touch values from adding up across cases.
    engine::Destroy(cover.GetGameObject());
    runtime.StepFrames(1);
  }
}

TEST_F(ScratchImageTest, TouchesOutsideTheGridChangeNothing) {
  // Wrapping is for the spread alone; the touched point itself has to be inside. 80 is already
  // outside, since eight cells of 10 end there, and -0.5 must not be truncated to row 0.
  ScratchImage& cover = Make({.length = 8});
  for (ui::Vector2 point : {ui::Vector2{-1.0f, 5.0f}, ui::Vector2{5.0f, -0.5f},
                            ui::Vector2{80.0f, 5.0f}, ui::Vector2{5.0f, 80.0f}})
    cover.AddTouchesToMap(point);
  cover.DecreaseTextureAlpha();
  for (int x = 0; x < 8; ++x)
    for (int y = 0; y < 8; ++y)
      ASSERT_EQ(cover.Alpha(x, y), 1.0f) << x << "," << y;
  EXPECT_EQ(cover.ScratchedFraction(), 0.0f);
}

TEST_F(ScratchImageTest, AClearedCellAddsNoMoreThanItsShareAndEveryCellClearReachesOne) {
  // A delta of 0.01 s times 1000 takes 10 from the centre and about 3.9 from a corner, so one pass
  // clears the whole kernel and the later rounds test the clamp at 0.
  ScratchImage& cover = Make({.length = 4, .alphaPerSecond = 1000.0f});
  std::vector<float> reported;
  cover.OnCratchedXPercent.Add([&](float f) { reported.push_back(f); });
  for (int i = 0; i < 5; ++i) {
    cover.AddTouchesToMap(At(1, 1));
    cover.DecreaseTextureAlpha();
  }
  // Cell (1, 1) and its eight neighbours are clear; nothing below 0 counts.
  EXPECT_EQ(cover.Alpha(1, 1), 0.0f);
  // Nine of the 16 cells make 0.5625, even after five rounds; counting alpha below 0 would push it
  // higher.
  EXPECT_NEAR(reported.back(), 9.0f / 16.0f, 1e-5f);
  EXPECT_EQ(cover.CoverTexture()->GetPixel(1, 1).a, 0.0f);
  EXPECT_EQ(cover.CoverTexture()->GetPixel(3, 1).a, 1.0f) << "beyond the kernel";
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 4; ++y)
      cover.AddTouchesToMap(At(x, y));
  cover.DecreaseTextureAlpha();
  EXPECT_NEAR(reported.back(), 1.0f, 1e-5f);
}

TEST_F(ScratchImageTest, HoldingRaisesTheForceUpToItsMostAndReleasingFlushesAndResetsIt) {
  // The batch of 1000 touches is far more than the 25 held frames can fill, so no update comes
  // before the release.
  ScratchImage& cover = Make({.length = 8, .touchesPerUpdate = 1000});
  // Set between the fourth and fifth frame (0.04 s and 0.05 s), so float rounding cannot shift the
  // step.
  cover.m_increase1ForcePerSeconds = 0.045f;
  cover.m_decreaseMaxSpeed = 3.0f;
  int updates = 0;
  cover.OnCratchedXPercent.Add([&](float) { ++updates; });
  auto hold = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      runtime.StepFrames(1);
      cover.DetectTouches();
    }
  };
  input.PressAt(ui::TestInput::ScreenCenter(cover.GetGameObject()));
  hold(4);
  EXPECT_EQ(cover.CurrentForce(), 1.0f);
  hold(1);  // the fifth 10 ms frame passes 0.045 s
  EXPECT_EQ(cover.CurrentForce(), 2.0f);
  hold(20);
  EXPECT_EQ(cover.CurrentForce(), 3.0f) << "held at the most";
  EXPECT_EQ(updates, 0) << "batched while held";
  input.Release();
  hold(1);
  EXPECT_EQ(updates, 1) << "the release flushes what was gathered";
  EXPECT_EQ(cover.CurrentForce(), 1.0f);
  EXPECT_GT(cover.ScratchedFraction(), 0.0f);
}

TEST_F(ScratchImageTest, ThePictureGivesTheGridAndReplacesAPlainCoverUntilTheFirstScratch) {
  ScratchImage& pictured = Make({.length = 16, .picture = true});
  EXPECT_TRUE(pictured.HasPicture());
  EXPECT_EQ(pictured.TextureLength(), 16);
  EXPECT_FLOAT_EQ(pictured.CoverTexture()->GetPixel(15, 15).b, 0.6f);
  engine::Destroy(pictured.GetGameObject());
  runtime.StepFrames(1);

  ScratchImage& plain = Make({.length = 8});
  EXPECT_FALSE(plain.HasPicture());
  auto* picture = plain.m_coverImage.Get();
  auto texture = std::make_shared<render::Texture>(12, 12);
  picture->SetSprite(render::Sprite::Create("late", texture));
  // DetectTouches is where a late sprite is noticed; the grid is then rebuilt from 8 to 12 cells a
  // side.
  plain.DetectTouches();
  EXPECT_TRUE(plain.HasPicture()) << "arrived before any scratch";
  EXPECT_EQ(plain.TextureLength(), 12);

  // A picture that is not square stays unused.
  ScratchImage& other = Make({.length = 8});
  other.m_coverImage->SetSprite(
      render::Sprite::Create("wide", std::make_shared<render::Texture>(16, 8)));
  other.DetectTouches();
  EXPECT_FALSE(other.HasPicture());
}

TEST_F(ScratchImageTest, TheFadeStopsTouchesAtOnceAndTakesTheCoverToNothing) {
  // At this rate a single accepted touch would show in the fraction, so 0 below proves that the
  // press was ignored.
  ScratchImage& cover = Make({.length = 8, .alphaPerSecond = 1000.0f});
  cover.AutoFadeOut(1.0f);
  EXPECT_TRUE(cover.CompletedScratch());
  input.PressAt(ui::TestInput::ScreenCenter(cover.GetGameObject()));
  runtime.StepFrames(1);
  cover.DetectTouches();
  input.Release();
  EXPECT_EQ(cover.ScratchedFraction(), 0.0f);
  // Longer than the 1 s fade. The fade works on the canvas group and leaves the cells' alpha
  // alone.
  runtime.Step(1100);
  EXPECT_EQ(cover.m_coverCanvasGroup->GetAlpha(), 0.0f);
}

}  // namespace
}  // namespace game
