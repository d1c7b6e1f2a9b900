/*
 * Checks the parts of rendering that can be tested without a display: measuring and wrapping text,
 * handling UTF-8 by code point, texture pixels that are made at their first use, and a renderer
 * that answers questions about the last draw list it was given.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/render/NullRenderer.h"
#include "platform/render/SimpleTextMeasurer.h"
#include "platform/render/Texture.h"
#include "platform/render/Utf8.h"

namespace {

using render::Vector2;

// A wrapWidth of 0 means no wrapping; width and height are the expected size.
struct MeasureCase {
  const char* text;
  float wrapWidth;
  float width;
  float height;
};

TEST(SimpleTextMeasurerTest, MeasuresHalfAnEmPerLatinAndAFullEmPerWideCodePoint) {
  const MeasureCase cases[] = {
      {"", 0, 0, 0},
      {"abcd", 0, 40, 24},
      {"日本語", 0, 60, 24},
      {"ab日", 0, 40, 24},
      {"one\ntwo!", 0, 40, 48},
      {"aaaa bbbb", 45, 40, 48},   // wraps at the space
      {"aaaaaaaaaa", 45, 40, 72},  // a word longer than the line breaks mid-word
  };
  const render::SimpleTextMeasurer measurer;
  for (const MeasureCase& c : cases) {
    SCOPED_TRACE(c.text);
    const Vector2 size = measurer.Measure(c.text, nullptr, 20, c.wrapWidth, 0);
    EXPECT_FLOAT_EQ(size.x, c.width);
    EXPECT_FLOAT_EQ(size.y, c.height);
  }
}

TEST(Utf8Test, CountsAndCutsByCodePointAndSurvivesBrokenBytes) {
  // The characters take 1, 2, 3 and 4 bytes, ten in all, so a cut after three code points has to
  // fall after byte 6.
  EXPECT_EQ(render::Utf8::CountCodePoints("pä日😀"), 4u);
  EXPECT_EQ(render::Utf8::Prefix("pä日😀", 3), "pä日");
  EXPECT_EQ(render::Utf8::CountCodePoints("a\xE6\x97"), 3u);  // truncated sequence: one per byte
  EXPECT_EQ(render::Utf8::Encode(render::Utf8::Decode("日本")), "日本");
}

TEST(TextureTest, PixelsRoundTripAndOutOfRangeIsIgnored) {
  render::Texture texture(4, 2);
  texture.SetPixel(3, 1, {1, 0, 0, 0.5f});
  texture.SetPixel(4, 0, {1, 1, 1, 1});
  texture.SetPixel(-1, 0, {1, 1, 1, 1});
  EXPECT_EQ(texture.GetPixel(3, 1).r, 1.0f);
  // Half has no exact 8-bit value, since 127 and 128 lie on either side of 127.5, so one step of
  // 1/255 is allowed.
  EXPECT_NEAR(texture.GetPixel(3, 1).a, 0.5f, 1.0f / 255.0f);
  EXPECT_EQ(texture.GetPixel(9, 9), render::Color::Clear());
  const uint64_t before = texture.Version();
  texture.Apply();
  EXPECT_EQ(texture.Version(), before + 1);
}

// A texture made from a source runs it once, at the first read or write of any pixel, and
// only then; a source that fails leaves it clear.
TEST(TextureTest, ASourcedTexturesPixelsAreMadeOnceAtTheirFirstUse) {
  struct Case {
    const char* use;
    std::function<void(render::Texture&)> touch;
  };
  // Each use gets a fresh texture, because a source runs once per texture. Pixels is called
  // through a const reference, so making pixels on demand has to work on a const texture too.
  const Case uses[] = {
      {"GetPixel", [](render::Texture& t) { t.GetPixel(0, 0); }},
      {"SetPixel", [](render::Texture& t) { t.SetPixel(0, 0, render::Color::White()); }},
      {"Pixels", [](render::Texture& t) { static_cast<const render::Texture&>(t).Pixels(); }},
      {"MutablePixels", [](render::Texture& t) { t.MutablePixels(); }},
  };
  for (const Case& c : uses) {
    int runs = 0;
    render::Texture texture(2, 3, [&runs](std::vector<uint8_t>& pixels) {
      ++runs;
      EXPECT_EQ(pixels.size(), 2u * 3u * 4u);
      // Pixel (1, 2) of a texture 2 wide has index 2 * 2 + 1 = 5, and at four bytes a pixel its
      // red is byte 20.
      pixels[4 * 5] = 255;  // (1, 2) red
      return true;
    });
    EXPECT_EQ(texture.Width(), 2) << c.use;
    EXPECT_EQ(texture.Height(), 3) << c.use;
    EXPECT_EQ(texture.Version(), 1u) << c.use << ": a renderer uploads it like an applied one";
    EXPECT_FALSE(texture.HasPixels()) << c.use;
    EXPECT_EQ(texture.GetPixel(5, 5), render::Color::Clear()) << c.use << ": outside needs none";
    EXPECT_EQ(runs, 0) << c.use;
    c.touch(texture);
    EXPECT_EQ(runs, 1) << c.use;
    EXPECT_TRUE(texture.HasPixels()) << c.use;
    // Holds after SetPixel as well: the source fills the pixels before the write to (0, 0), so the
    // write does not stand in for it or get lost under it.
    EXPECT_EQ(texture.GetPixel(1, 2).r, 1.0f) << c.use;
    EXPECT_EQ(runs, 1) << c.use;
  }
  render::Texture failed(2, 2, [](std::vector<uint8_t>& pixels) {
    // Writes red before failing, so a clear result shows that partial output is thrown away.
    pixels[0] = 255;
    return false;
  });
  EXPECT_EQ(failed.GetPixel(0, 0), render::Color::Clear());
  EXPECT_EQ(failed.Pixels().size(), 16u);
}

TEST(NullRendererTest, AnswersWhatWasDrawnWhereInTheLastFrame) {
  // Only the addresses of these two matter: they identify the objects that the commands belong to.
  int object = 0;
  int other = 0;
  render::DrawList list;
  render::DrawCommand& text = list.Add(render::DrawKind::Text);
  text.object = &object;
  text.text = "Score 10";
  text.bounds = {10, 10, 50, 20};
  // The clip ends at 5 on both axes and the sprite starts at 20, so nothing of the sprite is left
  // inside.
  list.PushClip(&other, {0, 0, 5, 5});
  render::DrawCommand& clipped = list.Add(render::DrawKind::Sprite);
  clipped.object = &other;
  clipped.bounds = {20, 20, 5, 5};
  list.PopClip(&other);

  render::NullRenderer renderer;
  renderer.Render(list);
  ASSERT_NE(renderer.FindText("Score 10"), nullptr);
  EXPECT_EQ(renderer.FindText("Score 10")->bounds.x, 10.0f);
  EXPECT_EQ(renderer.FindTextsContaining("Score").size(), 1u);
  EXPECT_TRUE(renderer.IsVisible(&object));
  EXPECT_FALSE(renderer.IsVisible(&other));  // outside its clip

  // An empty list replaces the earlier frame, so its text is no longer found, while the frame
  // count goes on to 2.
  renderer.Render(render::DrawList{});
  EXPECT_EQ(renderer.FindText("Score 10"), nullptr);
  EXPECT_EQ(renderer.FrameCount(), 2);
}

}  // namespace
