#pragma once

#include <array>
#include <vector>

#include "platform/render/DrawCommand.h"

namespace render {

// The triangles of one sprite command, in screen pixels (y up) with texture coordinates
// (v down, as SDL samples). Simple, sliced, tiled and filled images all become triangles
// in the frame spanned by the node's corners, so rotation and scale come for free.
class SpriteMesh {
 public:
  struct Vertex {
    Vector2 position;
    Vector2 uv;
  };

  // The region of the texture to draw: u left to right, v of the bottom and top edges.
  struct UvFrame {
    float u0 = 0.0f;
    float u1 = 1.0f;
    float vBottom = 1.0f;
    float vTop = 0.0f;
  };

  struct Source {
    UvFrame uv;
    Vector2 pixelSize;    // the sprite's region in texture pixels
    Vector2 textureSize;  // the whole texture in pixels
    SpriteBorder border;  // texture pixels
    float pixelsPerUnit = 1.0f;
  };

  // Fills `vertices` and `indices` (three per triangle) for the command; clears them first.
  static void Build(const DrawCommand& command, const Source& source, std::vector<Vertex>& vertices,
                    std::vector<int>& indices);

  // SDL's software renderer blits any two consecutive triangles that make an axis-aligned
  // rectangle, and gets the picture wrong unless the corners run top-left, top-right,
  // bottom-right, bottom-left with upright texture coordinates. Such pairs in any other
  // order (quarter turns, mirrors, radial fans) become four triangles around their centre.
  static void GuardRectangles(std::vector<Vertex>& vertices, std::vector<int>& indices);

  // The uv frame of a sprite's rect in its texture (our rows are bottom-up).
  static UvFrame FrameOf(const Rect& pixelRect, float textureWidth, float textureHeight);

 private:
  class Builder;
};

}  // namespace render
