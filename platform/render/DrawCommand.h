#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Color.h"
#include "platform/render/FontAsset.h"
#include "platform/render/Rect.h"
#include "platform/render/RichText.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"

namespace render {

enum class DrawKind { Sprite, Text, PushClip, PopClip };
enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
enum class TextAlignment {
  TopLeft,
  Top,
  TopRight,
  Left,
  Center,
  Right,
  BottomLeft,
  Bottom,
  BottomRight
};
enum class TextOverflow { Overflow, Truncate, Ellipsis };

// One entry of the draw list. Coordinates are screen pixels with y up and the origin at
// the bottom-left. Kinds share one record so a renderer walks a flat array.
struct DrawCommand {
  DrawKind kind = DrawKind::Sprite;
  // The scene object that emitted it; for identity only, valid for the frame it was drawn.
  const void* object = nullptr;
  // Corners of the node's rectangle on screen: bottom-left, top-left, top-right, bottom-right.
  std::array<Vector2, 4> corners{};
  Rect bounds;         // axis-aligned screen bounds of the corners
  Vector2 size;        // the node's own rectangle size in UI units
  float rotation = 0;  // degrees, counter-clockwise, accumulated down the tree
  Color color;         // tint, alpha already multiplied by canvas groups

  // Sprites.
  std::shared_ptr<const Sprite> sprite;    // may be empty: a plain coloured quad
  std::shared_ptr<const Texture> texture;  // raw images draw a texture instead of a sprite
  Rect uvRect{0, 0, 1, 1};
  ImageType imageType = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  float fillAmount = 1.0f;
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool preserveAspect = false;

  // Text runs: the box is the corners; wrapping and alignment apply inside it. The text is
  // what shows, markup already taken out; its coloured stretches are in colorRuns.
  std::string text;
  std::vector<RichText::Run> colorRuns;
  std::shared_ptr<const FontAsset> font;
  float fontSize = 0;
  TextAlignment alignment = TextAlignment::TopLeft;
  bool wrap = true;
  float lineSpacing = 0;
  TextOverflow overflow = TextOverflow::Overflow;
  std::string material;

  // PushClip: the clip rectangle (already intersected with the enclosing one).
  Rect clip;

  bool operator==(const DrawCommand&) const = default;
};

}  // namespace render
