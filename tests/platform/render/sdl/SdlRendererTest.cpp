/*
 * Draws small command lists and whole UI scenes with the SDL renderer, then reads pixels back to
 * check colour, placement, clipping, text and generated art. Rects, corners and probe points share
 * one coordinate space with its origin at the bottom-left and y growing upwards. The draw list
 * tests fill a list, call Render and probe the result, while the scene tests attach the renderer
 * to the UI system and step frames, which does the drawing. The window tests check sizes and the
 * letterbox, and send SDL events through the input adapter to a button. Text tests skip when fonts
 * are absent, and tests with a window skip when the dummy driver cannot provide it.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TestRuntime.h"
#include "platform/render/DrawList.h"
#include "platform/render/sdl/SdlInput.h"
#include "platform/render/sdl/SdlRenderer.h"
#include "platform/render/sdl/TextLayout.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiSystem.h"

namespace {

using render::Color;
using render::DrawCommand;
using render::DrawKind;
using render::DrawList;
using render::Rect;
using render::SdlRenderer;
using render::Vector2;

// On opaque black a half-transparent colour simply comes out at half its value, and any ink stands
// out.
constexpr Color kBackground{0, 0, 0, 1};

// Alpha is not compared. The default tolerance, 0.03, is between 7 and 8 steps of an 8-bit
// channel, which leaves room for rounding and blending.
bool Near(Color a, Color b, float tolerance = 0.03f) {
  return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance &&
         std::fabs(a.b - b.b) <= tolerance;
}

std::string Describe(Color c) {
  char text[64];
  std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", c.r, c.g, c.b);
  return text;
}

// Returns the command inside the list, so callers can go on changing it before Render; they finish
// one command before adding the next.
DrawCommand& AddQuad(DrawList& list, Rect rect, Color color, DrawKind kind = DrawKind::Sprite) {
  DrawCommand& command = list.Add(kind);
  // The order is bottom-left, top-left, top-right, bottom-right, and a sprite's own corners are
  // matched to it. A test that replaces the corners later keeps the bounds and size set here
  // unless it changes those too.
  command.corners = {Vector2{rect.XMin(), rect.YMin()}, Vector2{rect.XMin(), rect.YMax()},
                     Vector2{rect.XMax(), rect.YMax()}, Vector2{rect.XMax(), rect.YMin()}};
  command.bounds = rect;
  command.size = rect.Size();
  command.color = color;
  return command;
}

class SdlRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SdlRenderer::Options options;
    options.background = kBackground;
    std::string error;
    renderer = SdlRenderer::Create(options, error);
    // A fatal failure in SetUp keeps the test body from running with a null renderer.
    ASSERT_TRUE(renderer) << error;
  }

  // Both faces are required, since the text cases mix Latin and Japanese.
  bool HasFonts() const {
    return renderer->Fonts()->Latin() != render::FontSet::kNoFace &&
           renderer->Fonts()->Japanese() != render::FontSet::kNoFace;
  }

  // Pixels inside `rect` that differ from the background.
  int InkedPixels(Rect rect) const {
    // Upper edges are excluded, so rects that share an edge never count a pixel twice. Very faint
    // edge pixels, with no channel above 0.05, count as background.
    int count = 0;
    for (int y = static_cast<int>(rect.YMin()); y < static_cast<int>(rect.YMax()); ++y) {
      for (int x = static_cast<int>(rect.XMin()); x < static_cast<int>(rect.XMax()); ++x)
        count += Near(renderer->PixelAt(x, y), kBackground, 0.05f) ? 0 : 1;
    }
    return count;
  }

  std::unique_ptr<SdlRenderer> renderer;
  // Each test starts with its own empty list, but a test that draws several cases must clear it
  // between them or the earlier quads are drawn again.
  DrawList list;
};

TEST_F(SdlRendererTest, ASpriteLandsInItsRectWithItsTint) {
  auto white = std::make_shared<render::Texture>(4, 4);
  // White pixels multiplied by the tint give the tint itself, so the textured and plain cases can
  // expect the same colours.
  white->Fill(Color::White());
  auto sprite = render::Sprite::Create("white", white);
  struct Case {
    const char* name;
    Color tint;
    bool textured;
    Color expected;
  };
  // Half-transparent blue over black is 0.5 x 1 + 0.5 x 0 = 0.5, with and without a texture.
  const Case cases[] = {
      {"plain quad", {0, 1, 0, 1}, false, {0, 1, 0, 1}},
      {"tinted sprite", {1, 0, 0, 1}, true, {1, 0, 0, 1}},
      {"half transparent", {0, 0, 1, 0.5f}, true, {0, 0, 0.5f, 1}},
      {"half transparent plain quad", {0, 0, 1, 0.5f}, false, {0, 0, 0.5f, 1}},
  };
  for (const Case& c : cases) {
    list.Clear();
    DrawCommand& command = AddQuad(list, {50, 100, 100, 60}, c.tint);
    if (c.textured)
      command.sprite = sprite;
    renderer->Render(list);
    EXPECT_TRUE(Near(renderer->PixelAt(100, 130), c.expected))
        << c.name << " " << Describe(renderer->PixelAt(100, 130));
    // The quad covers 50 to 150 across and 100 to 160 up. These two probes sit just inside
    // opposite corners, and the four below lie two pixels outside each side, so a shift or a size
    // error of a few pixels shows.
    EXPECT_TRUE(Near(renderer->PixelAt(51, 101), c.expected)) << c.name;
    EXPECT_TRUE(Near(renderer->PixelAt(148, 158), c.expected)) << c.name;
    EXPECT_TRUE(Near(renderer->PixelAt(48, 130), kBackground)) << c.name;
    EXPECT_TRUE(Near(renderer->PixelAt(152, 130), kBackground)) << c.name;
    EXPECT_TRUE(Near(renderer->PixelAt(100, 98), kBackground)) << c.name;
    EXPECT_TRUE(Near(renderer->PixelAt(100, 162), kBackground)) << c.name;
  }
}

TEST_F(SdlRendererTest, TexturePixelsKeepTheirOrientation) {
  // Row 0 is the bottom: a red bottom half and a blue top half must not swap.
  auto texture = std::make_shared<render::Texture>(2, 2);
  texture->SetPixel(0, 0, {1, 0, 0, 1});
  texture->SetPixel(1, 0, {1, 0, 0, 1});
  texture->SetPixel(0, 1, {0, 0, 1, 1});
  texture->SetPixel(1, 1, {0, 0, 1, 1});
  texture->Apply();
  AddQuad(list, {0, 0, 100, 100}, Color::White()).texture = texture;
  renderer->Render(list);
  // Stretched to 100 pixels, the two rows have their centres at 25 and 75. Probes at 10 and 90 lie
  // beyond those, so they see pure colours even if the enlargement is smoothed.
  EXPECT_TRUE(Near(renderer->PixelAt(50, 10), {1, 0, 0, 1})) << Describe(renderer->PixelAt(50, 10));
  EXPECT_TRUE(Near(renderer->PixelAt(50, 90), {0, 0, 1, 1}));

  // Turned half round (corners listed from the sprite's own bottom-left), red is on top.
  list.Clear();
  DrawCommand& turned = AddQuad(list, {0, 0, 100, 100}, Color::White());
  turned.texture = texture;
  // The sprite's bottom-left corner now sits at the top-right of the canvas square. The covered
  // area is unchanged, so the bounds still fit.
  turned.corners = {Vector2{100, 100}, Vector2{100, 0}, Vector2{0, 0}, Vector2{0, 100}};
  renderer->Render(list);
  EXPECT_TRUE(Near(renderer->PixelAt(50, 90), {1, 0, 0, 1})) << Describe(renderer->PixelAt(50, 90));
  EXPECT_TRUE(Near(renderer->PixelAt(50, 10), {0, 0, 1, 1}));

  // Changed pixels show once applied.
  texture->Fill({0, 1, 0, 1});
  texture->Apply();
  // The list is drawn again untouched, so anything the renderer kept of the old pixels has to give
  // way to the new ones.
  renderer->Render(list);
  EXPECT_TRUE(Near(renderer->PixelAt(50, 90), {0, 1, 0, 1}));
}

// A picture decoded at its first use draws its own pixels in the frame that first shows it.
TEST_F(SdlRendererTest, ATextureMadeAtItsFirstUseDrawsItsPixelsTheFirstTime) {
  auto texture = std::make_shared<render::Texture>(2, 2, [](std::vector<uint8_t>& pixels) {
    // The buffer holds 2 x 2 x 4 = 16 bytes in red, green, blue, alpha order, and its first 8 are
    // row 0, the bottom. Green is not written, and the expected colours need it to be zero.
    for (size_t at = 0; at < pixels.size(); at += 4) {
      const bool bottom = at < 8;
      pixels[at] = bottom ? 255 : 0;
      pixels[at + 2] = bottom ? 0 : 255;
      pixels[at + 3] = 255;
    }
    return true;
  });
  AddQuad(list, {0, 0, 100, 100}, Color::White()).sprite = render::Sprite::Create("late", texture);
  renderer->Render(list);
  // Nothing before Render asked for the pixels, so the drawing itself has to trigger the decoding
  // and then use its result in the same pass.
  EXPECT_TRUE(texture->HasPixels());
  EXPECT_TRUE(Near(renderer->PixelAt(50, 10), {1, 0, 0, 1})) << Describe(renderer->PixelAt(50, 10));
  EXPECT_TRUE(Near(renderer->PixelAt(50, 90), {0, 0, 1, 1})) << Describe(renderer->PixelAt(50, 90));
}

TEST_F(SdlRendererTest, AClippedChildIsCutAtTheClip) {
  list.PushClip(nullptr, {0, 0, 100, 100});
  AddQuad(list, {50, 50, 100, 100}, {1, 1, 0, 1});
  list.PushClip(nullptr, {60, 60, 0, 0});  // nested clips that do not meet draw nothing
  AddQuad(list, {0, 0, 200, 200}, {1, 0, 1, 1});
  // Each push needs its own pop; after both, the last quad is drawn without a clip.
  list.PopClip(nullptr);
  list.PopClip(nullptr);
  AddQuad(list, {200, 200, 20, 20}, {0, 1, 1, 1});  // after the pop, unclipped again
  renderer->Render(list);
  // The yellow quad spans 50 to 150 and the clip ends at 100, so 75 is kept and 125 is cut on
  // either axis. The magenta quad comes later in the list and would cover this point if the empty
  // inner clip were ignored.
  EXPECT_TRUE(Near(renderer->PixelAt(75, 75), {1, 1, 0, 1}));
  EXPECT_TRUE(Near(renderer->PixelAt(125, 75), kBackground));
  EXPECT_TRUE(Near(renderer->PixelAt(75, 125), kBackground));
  EXPECT_TRUE(Near(renderer->PixelAt(210, 210), {0, 1, 1, 1}));
}

TEST_F(SdlRendererTest, RotatedSpritesTurnAboutTheirCorners) {
  // A 100x100 square turned 45 degrees about its centre (150, 150).
  DrawCommand& command = AddQuad(list, {100, 100, 100, 100}, {1, 1, 1, 1});
  // Half the diagonal of the square: 50 x 1.4142. The bottom-left corner, at (-50, -50) from the
  // centre, turns counterclockwise to (0, -70.71), which is why the first corner is directly below
  // the centre.
  const float r = 70.71f;
  command.corners = {Vector2{150, 150 - r}, Vector2{150 - r, 150}, Vector2{150, 150 + r},
                     Vector2{150 + r, 150}};
  command.rotation = 45;
  renderer->Render(list);
  EXPECT_TRUE(Near(renderer->PixelAt(150, 150), Color::White()));
  // The tip reaches about 220.7, so 215 is inside it. At (105, 105) the distances from the centre
  // add up to 90, more than 70.71, so the turned square leaves that point bare.
  EXPECT_TRUE(Near(renderer->PixelAt(150, 215), Color::White()));  // a tip, outside the square
  EXPECT_TRUE(Near(renderer->PixelAt(105, 105), kBackground));     // a corner of the square
}

TEST_F(SdlRendererTest, SpritesWithoutPixelsGetDistinctProceduralArt) {
  DrawCommand& coin = AddQuad(list, {20, 20, 96, 96}, Color::White());
  // A blank sprite has a name and a size but no pixels. Both sprites have equal size and a white
  // tint, so the name is what must set their colours apart.
  coin.sprite = render::Sprite::CreateBlank("ui/icons/coin", 96, 96);
  DrawCommand& gem = AddQuad(list, {200, 20, 96, 96}, Color::White());
  gem.sprite = render::Sprite::CreateBlank("ui/icons/gem", 96, 96);
  renderer->Render(list);
  // The centre of each shape, away from its caption, is filled with its own colour.
  const Color coinFill = renderer->PixelAt(68, 40);
  const Color gemFill = renderer->PixelAt(248, 40);
  EXPECT_FALSE(Near(coinFill, kBackground)) << Describe(coinFill);
  EXPECT_FALSE(Near(gemFill, kBackground)) << Describe(gemFill);
  // The tolerance is tighter than usual because two fills may be fairly close and still count as
  // distinct; one channel differing by more than 0.02 is enough.
  EXPECT_FALSE(Near(coinFill, gemFill, 0.02f)) << Describe(coinFill) << Describe(gemFill);
  if (HasFonts()) {
    EXPECT_GT(renderer->CachedGlyphs(), 0u);  // the captions were drawn
  }
}

TEST_F(SdlRendererTest, EnglishAndJapaneseTextRenderGlyphsInsideTheirRects) {
  if (!HasFonts())
    GTEST_SKIP() << "fonts from scripts/setup are not installed";
  struct Case {
    const char* text;
    Rect box;
  };
  const Case cases[] = {
      {"Hello, world", {20, 500, 200, 40}},
      {"こんにちは世界", {20, 400, 200, 40}},
      {"ゴールド 1,200", {20, 300, 200, 40}},
  };
  for (const Case& c : cases) {
    list.Clear();
    DrawCommand& text = AddQuad(list, c.box, {1, 1, 1, 1}, DrawKind::Text);
    text.text = c.text;
    text.fontSize = 24;
    renderer->Render(list);
    const int inside = InkedPixels(c.box);
    EXPECT_GT(inside, 60) << c.text;
    // The wider rect contains the box plus 20 pixels at each side and 30 above and below. Equal
    // counts therefore mean that the margin holds no ink. For these boxes the left margin ends
    // exactly at the canvas edge.
    const Rect around{c.box.x - 20, c.box.y - 30, c.box.width + 40, c.box.height + 60};
    EXPECT_EQ(InkedPixels(around), inside) << c.text << " drew outside its rect";
  }
}

TEST_F(SdlRendererTest, TextAlignsAndWrapsWithinItsBox) {
  if (!HasFonts())
    GTEST_SKIP() << "fonts from scripts/setup are not installed";
  const Rect box{20, 300, 300, 200};
  DrawCommand& text = AddQuad(list, box, {1, 1, 1, 1}, DrawKind::Text);
  text.text = "OK";
  text.fontSize = 30;
  text.alignment = render::TextAlignment::BottomRight;
  renderer->Render(list);
  // The box spans 300 to 500 upwards. Its upper half must be empty, then the left 200 pixels of
  // its lower half, which leaves only the bottom-right part for the two letters.
  EXPECT_EQ(InkedPixels({box.x, box.y + 100, box.width, 100}), 0);
  EXPECT_EQ(InkedPixels({box.x, box.y, 200, 100}), 0);
  EXPECT_GT(InkedPixels({box.x + 200, box.y, 100, 60}), 50);

  // Japanese without spaces wraps inside a narrow box instead of running past it.
  list.Clear();
  const Rect narrow{20, 300, 100, 300};
  DrawCommand& wrapped = AddQuad(list, narrow, {1, 1, 1, 1}, DrawKind::Text);
  // Thirteen full-width characters at size 20 need roughly 260 pixels, far more than the 100
  // available, and there is no space to break at.
  wrapped.text = "今日はとても良い天気ですね";
  wrapped.fontSize = 20;
  renderer->Render(list);
  EXPECT_EQ(InkedPixels({narrow.XMax(), narrow.y, 200, narrow.height}), 0);
  // The band lies 30 to 60 pixels below the top of the box. Ink there shows that the text went on
  // to another line and was not merely cut at the right edge.
  EXPECT_GT(InkedPixels({narrow.x, narrow.YMax() - 60, narrow.width, 30}), 30);  // second line
}

// A label scaled to nothing on an axis (the moment a grow-in starts, or a curve that never
// leaves 0) draws no glyph anywhere; a label at any real scale draws inside its scaled box.
TEST_F(SdlRendererTest, TextScaledToNothingDrawsNothing) {
  if (!HasFonts())
    GTEST_SKIP() << "fonts from scripts/setup are not installed";
  struct Case {
    float scaleX, scaleY;
    bool inked;
  };
  // The cases with a single zero axis matter as much as 0 x 0: a renderer that looks at one axis
  // only would still draw in one of them.
  const Case cases[] = {
      {0, 0, false}, {0, 1, false}, {1, 0, false}, {0.5f, 0.5f, true}, {1, 1, true}};
  const Rect box{30, 300, 300, 40};
  const Vector2 centre{box.x + box.width / 2, box.y + box.height / 2};
  for (const Case& c : cases) {
    list.Clear();
    // The corners shrink about the centre while the command's size stays 300 x 40, so the scale
    // can be seen only in the corners and bounds. At 0.5 the half extents are 75 and 10, which
    // gives a box from (105, 310) to (255, 330).
    const float halfW = box.width / 2 * c.scaleX, halfH = box.height / 2 * c.scaleY;
    DrawCommand& text = AddQuad(list, box, {1, 1, 1, 1}, DrawKind::Text);
    text.corners = {
        Vector2{centre.x - halfW, centre.y - halfH}, Vector2{centre.x - halfW, centre.y + halfH},
        Vector2{centre.x + halfW, centre.y + halfH}, Vector2{centre.x + halfW, centre.y - halfH}};
    text.bounds = {centre.x - halfW, centre.y - halfH, 2 * halfW, 2 * halfH};
    text.text = "5,000";
    text.fontSize = 26;
    text.alignment = render::TextAlignment::Center;
    renderer->Render(list);
    // The band takes the full canvas width, so glyphs that land far from the box are counted too.
    const int everywhere = InkedPixels({0, 240, 360, 160});  // the band the box lies in
    if (c.inked) {
      // The second count widens the scaled box by one pixel per side for smoothed edges. If it
      // equals the count of the whole band, no ink lies anywhere else in it.
      EXPECT_GT(everywhere, 30) << c.scaleX << "x" << c.scaleY;
      EXPECT_EQ(
          InkedPixels({centre.x - halfW - 1, centre.y - halfH - 1, 2 * halfW + 2, 2 * halfH + 2}),
          everywhere)
          << c.scaleX << "x" << c.scaleY << " drew outside its scaled box";
    } else {
      EXPECT_EQ(everywhere, 0) << c.scaleX << "x" << c.scaleY;
    }
  }
}

// Each glyph takes its colour run's colour, also where a wrap splits the run; the rest of the
// text keeps the command's colour.
TEST_F(SdlRendererTest, TextDrawsEachColourRunInItsColourAcrossAWrap) {
  if (!HasFonts())
    GTEST_SKIP() << "fonts from scripts/setup are not installed";
  const Rect box{20, 200, 110, 300};
  DrawCommand& text = AddQuad(list, box, {1, 1, 1, 1}, DrawKind::Text);
  text.text = "AAAA BBBB CCCC";
  // Positions 0 to 3 are the first word, 4 is the space and 5 to 8 the second word, so the run
  // ends at 9 and the third word keeps white.
  text.colorRuns = {{0, 9, {1, 0, 0, 1}}};
  text.fontSize = 30;
  renderer->Render(list);

  // Lays the same text out again to learn where the lines fall. The size and width must stay equal
  // to those of the command, or the bands below would not match what was drawn.
  const render::TextLayout layout = render::TextLayout::Lay(
      *renderer->Fonts(), text.text, render::FontSet::kNoFace, 30, box.width, 0);
  ASSERT_EQ(layout.Lines().size(), 3u) << "one word a line";
  auto count = [&](int line, auto matches) {
    const float advance = layout.LineAdvance();
    const Rect band{box.x, box.YMax() - advance * static_cast<float>(line + 1), box.width, advance};
    int found = 0;
    for (int y = static_cast<int>(band.YMin()); y < static_cast<int>(band.YMax()); ++y) {
      for (int x = static_cast<int>(band.XMin()); x < static_cast<int>(band.XMax()); ++x)
        found += matches(renderer->PixelAt(x, y)) ? 1 : 0;
    }
    return found;
  };
  // The limits leave out smoothed edge pixels, which blend towards black, and no pixel can be both
  // red and white because green and blue would have to be under 0.2 and over 0.8 at once.
  auto red = [](Color c) { return c.r > 0.8f && c.g < 0.2f && c.b < 0.2f; };
  auto white = [](Color c) { return c.r > 0.8f && c.g > 0.8f && c.b > 0.8f; };
  for (int line = 0; line < 2; ++line) {
    SCOPED_TRACE(line);
    EXPECT_GT(count(line, red), 30);
    EXPECT_EQ(count(line, white), 0);
  }
  EXPECT_EQ(count(2, red), 0);
  EXPECT_GT(count(2, white), 30);
}

// A small dialog built with the UI toolkit: a dimmed backdrop, a panel with a title and a
// message, a masked list and an OK button, drawn by the UI system into the renderer.
class DialogSceneTest : public ::testing::Test {
 protected:
  // The position is an offset from the middle of the parent, with y upwards, so the panel at (0,
  // 0) is centred on the canvas.
  engine::GameObject& Node(engine::GameObject& parent, const std::string& name, Vector2 position,
                           Vector2 size) {
    engine::GameObject& object = ui::CreateUiObject(parent, name);
    ui::RectTransform& rect = ui::RectOf(object);
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
    return object;
  }

  // Text starts out black and centred; the returned label lets a caller override that, as the
  // white button caption does.
  ui::TextLabel& Label(engine::GameObject& parent, const std::string& text, Vector2 position,
                       Vector2 size, float fontSize) {
    auto& label = Node(parent, "Label", position, size).AddComponent<ui::TextLabel>();
    label.SetText(text);
    label.SetFontSize(fontSize);
    label.SetAlignment(render::TextAlignment::Center);
    label.SetColor(Color::Black());
    return label;
  }

  void BuildDialog() {
    engine::GameObject& root = scene.CreateGameObject("Canvas");
    ui::RectOf(root);
    root.AddComponent<ui::Canvas>();
    // Created before the panel so that it lies beneath it. On top, its 0.6 black would push the
    // panel's red below 0.4, and the test expects more than 0.5.
    engine::GameObject& backdrop = ui::CreateUiObject(root, "Backdrop");
    ui::RectOf(backdrop).Stretch();
    backdrop.AddComponent<ui::Image>().SetColor({0, 0, 0, 0.6f});
    engine::GameObject& panel = Node(root, "Panel", {0, 0}, {300, 260});
    panel.AddComponent<ui::Image>().SetColor({0.95f, 0.93f, 0.88f, 1});
    panel.AddComponent<ui::CanvasGroup>().SetAlpha(0.9f);
    Label(panel, "Daily reward", {0, 100}, {280, 40}, 26);
    Label(panel, "ログインボーナスを受け取りました！ Come back tomorrow.", {0, 30}, {260, 80}, 18);
    // The panel covers 30 to 330 across, and this list 50 to 310 across and 255 to 305 up.
    engine::GameObject& list = Node(panel, "List", {0, -40}, {260, 50});
    list.AddComponent<ui::Image>().SetColor({0.8f, 0.8f, 0.8f, 1});
    list.AddComponent<ui::Mask>();
    // Larger than the list on purpose. Centred at (80, 280), it spans 40 to 120 across and 240 to
    // 320 up, so the mask has to cut 10 pixels at the left and 15 above and below.
    auto& item = Node(list, "Coin", {-100, 0}, {80, 80}).AddComponent<ui::Image>();
    item.SetSprite(render::Sprite::CreateBlank("rewards/coin", 80, 80));
    engine::GameObject& button = Node(panel, "OK", {0, -100}, {140, 44});
    auto& buttonImage = button.AddComponent<ui::Image>();
    buttonImage.SetSprite(render::Sprite::CreateBlank("ui/button_green", 140, 44));
    buttonImage.SetType(render::ImageType::Sliced);
    Label(button, "OK", {0, 0}, {140, 44}, 22).SetColor(Color::White());
  }

  engine::TestRuntime runtime;
  ui::UiSystem ui{runtime.GetEngine()};
  engine::Scene& scene = runtime.GetEngine().Scenes().CreateScene("Dialog");
};

TEST_F(DialogSceneTest, AScreenshotOfTheDialogIsWrittenAtTheCanvasSize) {
  std::string error;
  auto renderer = SdlRenderer::Create({}, error);
  ASSERT_TRUE(renderer) << error;
  ui.SetRenderer(renderer.get());
  // Layout measures text with the renderer's own measurer, so line breaks agree with the glyphs
  // that get drawn.
  ui.SetTextMeasurer(renderer->CreateMeasurer());
  BuildDialog();
  runtime.StepFrames(3);

  // The process id keeps test processes that run at the same time from overwriting each other's
  // file.
  const auto path =
      std::filesystem::temp_directory_path() / ("qm-dialog-" + std::to_string(::getpid()) + ".png");
  ASSERT_TRUE(renderer->SaveScreenshot(path.string(), error)) << error;
  // Loading the file back proves that it is a readable picture, and not just that the save
  // reported success.
  SDL_Surface* image = IMG_Load(path.string().c_str());
  ASSERT_NE(image, nullptr) << IMG_GetError();
  EXPECT_EQ(image->w, 360);
  EXPECT_EQ(image->h, 640);
  SDL_FreeSurface(image);
  std::filesystem::remove(path);

  // The panel is drawn in the middle; the list's masked child stops at the list's edge.
  EXPECT_GT(renderer->PixelAt(180, 320).r, 0.5f);
  // The coin would cover x from 40 to 50 here if the mask let it through.
  const Color beyondMask = renderer->PixelAt(44, 280);  // left of the list, inside the panel
  // The reference is another bare spot of the panel, not a fixed colour, because the group's alpha
  // of 0.9 lets the backdrop show through.
  EXPECT_TRUE(Near(beyondMask, renderer->PixelAt(44, 210), 0.02f)) << Describe(beyondMask);
  EXPECT_FALSE(Near(renderer->PixelAt(80, 280), beyondMask, 0.02f));  // the coin, inside
}

}  // namespace

namespace {

TEST(SdlWindowTest, TheFirstWindowIsTheCanvasScaledToNineTenthsOfTheUsableScreen) {
  struct Case {
    int usableWidth, usableHeight;
    SdlRenderer::WindowSize expected;
    const char* what;
  };
  // Sizes are whole multiples of 9 x 16, rounded down, which keeps the canvas shape exact. Nine
  // tenths of 1040 is 936, which holds 58 steps of 16, giving 522 x 928. Nine tenths of 560 is
  // 504, which holds 31, giving 279 x 496. For the narrow screen, 360 holds 40 steps of 9, so the
  // width sets the limit.
  const Case cases[] = {
      {1920, 1040, {522, 928}, "a landscape desktop: the height decides"},
      {3840, 2100, {1062, 1888}, "a large display: scaled up past twice"},
      {400, 2000, {360, 640}, "a narrow one: the width decides"},
      {800, 560, {279, 496}, "smaller than the canvas: scaled down to fit"},
      {0, 0, {360, 640}, "no display bounds: the canvas size"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SdlRenderer::FirstWindowSize(360, 640, c.usableWidth, c.usableHeight), c.expected)
        << c.what;
  }
}

// The window as a player has it, resized wider than the canvas: the dummy video driver's.
class SdlWindowSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SdlRenderer::Options options;
    options.window = true;
    std::string error;
    renderer = SdlRenderer::Create(options, error);
    if (!renderer)
      GTEST_SKIP() << "no window with SDL's dummy video driver: " << error;
    SDL_SetWindowSize(renderer->Window(), 800, 1000);
    SDL_PumpEvents();
    // Drops the events caused by opening and resizing the window, so that later polls find what
    // the tests push.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    // Called by hand, since the resize event that would announce the new size has just been
    // dropped.
    renderer->UpdateViewport();
    int w = 0;
    // Asks for the real output size, because the window positions in these tests hold only for a
    // window 800 wide.
    SDL_GetRendererOutputSize(SDL_GetRenderer(renderer->Window()), &w, nullptr);
    if (w != 800)
      GTEST_SKIP() << "the dummy driver kept the old size";
    ui.SetRenderer(renderer.get());
    // The canvas is laid out for the letterboxed area, 562 x 1000, and not for the whole window.
    ui.SetScreenSizeOverride(renderer->ViewportSize());
    input.emplace(ui.Events(), renderer.get());

    engine::GameObject& root = scene.CreateGameObject("Canvas");
    ui::RectOf(root);
    root.AddComponent<ui::Canvas>();
    button = &ui::CreateUiObject(root, "Button");
    ui::RectOf(*button).SetSizeDelta({80, 40});
    ui::RectOf(*button).SetAnchoredPosition({100, -200});
    button->AddComponent<ui::Image>();
    button->AddComponent<ui::Button>().onClick.Add([this] { ++clicks; });
    // The button needs a layout before its centre on the screen can be asked for.
    runtime.StepFrames(2);
  }
  // The renderer is declared after the UI system and so destroyed before it; detaching it first
  // leaves the UI no pointer to a dead object. This also runs when SetUp has skipped.
  void TearDown() override { ui.SetRenderer(nullptr); }

  // Where the button's centre is in the window, from where the UI put it on the screen and
  // the canvas's place in the window: 562 x 1000, centred, bars of 119 either side.
  SDL_Point ButtonInWindow() const {
    // The canvas takes the full window height, so only x needs a bar offset and y is just flipped.
    // A centre at about (437, 188) on the screen is at about (556, 812) in the window.
    const Vector2 screen = ui::TestInput::ScreenCenter(*button);
    return {119 + static_cast<int>(std::lround(screen.x)),
            1000 - static_cast<int>(std::lround(screen.y))};
  }
  // Takes the event through SDL's real queue and gives it a frame of its own, so a press and its
  // release are never merged into one frame.
  void Push(SDL_Event event) {
    SDL_PushEvent(&event);
    input->Poll();
    runtime.StepFrames(1);
  }
  void Click(int x, int y) {
    SDL_Event event{};
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = x;
    event.button.y = y;
    event.type = SDL_MOUSEBUTTONDOWN;
    Push(event);
    event.type = SDL_MOUSEBUTTONUP;
    Push(event);
  }
  // Takes fractions of the whole window, bars included: x 556 of 800 is 0.695. The finger id is
  // the same for down and up, which makes them one touch.
  void Touch(float x, float y) {
    SDL_Event event{};
    event.tfinger.fingerId = 5;
    event.tfinger.x = x;
    event.tfinger.y = y;
    event.type = SDL_FINGERDOWN;
    Push(event);
    event.type = SDL_FINGERUP;
    Push(event);
  }

  engine::TestRuntime runtime;
  ui::UiSystem ui{runtime.GetEngine()};
  engine::Scene& scene = runtime.GetEngine().Scenes().CreateScene("Window");
  std::unique_ptr<SdlRenderer> renderer;
  // Optional because the adapter needs the renderer that SetUp creates. Declared after the
  // renderer and the UI system, it is destroyed before both.
  std::optional<render::SdlInput> input;
  engine::GameObject* button = nullptr;
  int clicks = 0;
};

TEST_F(SdlWindowSceneTest, AClickATouchAndEscapeReachTheCanvasThroughTheLetterbox) {
  EXPECT_EQ(renderer->ViewportSize(), (Vector2{562, 1000}));
  // Canvas units grow with the window: the button keeps its place on the 360 x 640 canvas.
  const Vector2 screen = ui::TestInput::ScreenCenter(*button);
  // The offset (100, -200) from the canvas middle (180, 320) is the point (280, 120), which scales
  // to about 437 and 187.5.
  EXPECT_NEAR(screen.x, (180 + 100) * 562.0f / 360.0f, 1.0f);
  EXPECT_NEAR(screen.y, (320 - 200) * 1000.0f / 640.0f, 1.0f);

  const SDL_Point at = ButtonInWindow();
  Click(at.x, at.y);
  EXPECT_EQ(clicks, 1) << "the mouse at " << at.x << "," << at.y;
  Touch(static_cast<float>(at.x) / 800.0f, static_cast<float>(at.y) / 1000.0f);
  EXPECT_EQ(clicks, 2) << "a finger at the same place, which SDL hands on within the canvas";
  // The button reaches only about 62 pixels to either side of its centre, so 119 to the left
  // misses it. A mapping that forgot the bar would count a click here.
  Click(at.x - 119, at.y);  // as far left again: the same spot without the bar's offset
  // The same column but close to the top of the window, far above the button.
  Touch(static_cast<float>(at.x) / 800.0f, 0.02f);
  EXPECT_EQ(clicks, 2) << "beside the button nothing is pressed";

  int backs = 0;
  ui.Events().onBackKey.Add([&] { ++backs; });
  SDL_Event escape{};
  escape.type = SDL_KEYDOWN;
  escape.key.keysym.sym = SDLK_ESCAPE;
  Push(escape);
  EXPECT_EQ(backs, 1);
}

TEST(SdlWindowTest, AWiderWindowLetterboxesTheCanvasAndMapsPointersIntoIt) {
  render::SdlRenderer::Options options;
  options.window = true;
  std::string error;
  auto renderer = render::SdlRenderer::Create(options, error);
  if (!renderer)
    GTEST_SKIP() << "no window with SDL's dummy video driver: " << error;
  SDL_Rect usable{};
  ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0) << SDL_GetError();
  // Worked out from the display the driver reports, so the check does not depend on a particular
  // screen size.
  const SdlRenderer::WindowSize first = SdlRenderer::FirstWindowSize(360, 640, usable.w, usable.h);
  int windowW = 0;
  int windowH = 0;
  SDL_GetWindowSize(renderer->Window(), &windowW, &windowH);
  EXPECT_EQ((SdlRenderer::WindowSize{windowW, windowH}), first);

  SDL_SetWindowSize(renderer->Window(), 720, 640);
  SDL_PumpEvents();
  renderer->UpdateViewport();
  int w = 0;
  int h = 0;
  SDL_GetRendererOutputSize(SDL_GetRenderer(renderer->Window()), &w, &h);
  if (w != 720)
    GTEST_SKIP() << "the dummy driver kept the old size";
  // The 9:16 canvas keeps the full height, centred, with bars left and right.
  EXPECT_EQ(renderer->ViewportSize(), (render::Vector2{360, 640}));
  // The bars are (720 - 360) / 2 = 180 wide, so x is 190 - 180 = 10, and y is 640 - 630 = 10 after
  // the flip.
  EXPECT_EQ(renderer->WindowToScreen(190, 630), (render::Vector2{10, 10}));

  // Now the width decides: 720 wide gives a canvas 1280 high, with bars of (2560 - 1280) / 2 = 640
  // above and below.
  SDL_SetWindowSize(renderer->Window(), 720, 2560);
  SDL_PumpEvents();
  renderer->UpdateViewport();
  EXPECT_EQ(renderer->ViewportSize(), (render::Vector2{720, 1280}));
  // The upper bar plus the canvas height is the canvas's lower edge in the window, which is y 0 on
  // the screen.
  EXPECT_EQ(renderer->WindowToScreen(0, 640 + 1280), (render::Vector2{0, 0}));
}

}  // namespace
