/*
 * Checks the triangles SpriteMesh produces for a draw command: the area they cover, where they lie
 * and which texture coordinates they carry. The tests fill a DrawCommand through Box, run the
 * fixture's Build and read the shared vertices and indices, which must hold the latest result
 * alone. Corners run bottom-left, top-left, top-right, bottom-right with y pointing up, while
 * texture coordinates start at the sprite's top-left. GuardRectangles changes those same vectors
 * in place, so it has to follow a Build.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "platform/render/sdl/SpriteMesh.h"

namespace {

using render::DrawCommand;
using render::FillMethod;
using render::ImageType;
using render::SpriteMesh;
using render::Vector2;

DrawCommand Box(float x, float y, float w, float h) {
  DrawCommand command;
  command.corners = {Vector2{x, y}, Vector2{x, y + h}, Vector2{x + w, y + h}, Vector2{x + w, y}};
  command.size = {w, h};
  return command;
}

// Adds half the absolute cross product of two edges per triangle, so winding does not matter and
// an overlap shows up as too much area. The i + 2 bound keeps an empty index list at 0 without
// unsigned underflow, as the fill amount 0 may need.
float Area(const std::vector<SpriteMesh::Vertex>& v, const std::vector<int>& indices) {
  float area = 0;
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    const Vector2 a = v[static_cast<size_t>(indices[i])].position;
    const Vector2 b = v[static_cast<size_t>(indices[i + 1])].position;
    const Vector2 c = v[static_cast<size_t>(indices[i + 2])].position;
    area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
  }
  return area;
}

class SpriteMeshTest : public ::testing::Test {
 protected:
  void Build(const DrawCommand& command) { SpriteMesh::Build(command, source, vertices, indices); }

  SpriteMesh::Source source;
  std::vector<SpriteMesh::Vertex> vertices;
  std::vector<int> indices;
};

TEST_F(SpriteMeshTest, FilledImagesCoverTheirFraction) {
  struct Case {
    FillMethod method;
    int origin;
    bool clockwise;
    float amount;
  };
  // In a square, angle and area fractions agree at symmetric cuts but not in general, so the
  // radial amounts are such cuts: 0.125 of a full turn is 45 degrees, a triangle of 50 * 50 / 2 =
  // 1250, or 0.125 of 10000. A tenth of a turn would cover about 908, not 1000.
  const Case cases[] = {
      {FillMethod::Horizontal, 0, true, 0.3f}, {FillMethod::Horizontal, 1, true, 0.7f},
      {FillMethod::Vertical, 0, true, 0.5f},   {FillMethod::Radial360, 0, true, 0.125f},
      {FillMethod::Radial360, 1, true, 0.25f}, {FillMethod::Radial360, 2, false, 0.5f},
      {FillMethod::Radial360, 3, true, 1.0f},  {FillMethod::Radial180, 0, true, 0.5f},
      {FillMethod::Radial180, 3, false, 1.0f}, {FillMethod::Radial90, 0, true, 0.5f},
      {FillMethod::Radial90, 2, false, 1.0f},  {FillMethod::Radial360, 0, true, 0.0f},
  };
  for (const Case& c : cases) {
    DrawCommand command = Box(10, 20, 100, 100);
    command.imageType = ImageType::Filled;
    command.fillMethod = c.method;
    command.fillOrigin = c.origin;
    command.fillClockwise = c.clockwise;
    command.fillAmount = c.amount;
    Build(command);
    EXPECT_NEAR(Area(vertices, indices), c.amount * 10000, 1.0f)
        << static_cast<int>(c.method) << " origin " << c.origin << " amount " << c.amount;
    for (const auto& vertex : vertices) {
      EXPECT_GE(vertex.position.x, 10 - 1e-3f);
      EXPECT_LE(vertex.position.x, 110 + 1e-3f);
      EXPECT_GE(vertex.position.y, 20 - 1e-3f);
      EXPECT_LE(vertex.position.y, 120 + 1e-3f);
    }
  }
}

TEST_F(SpriteMeshTest, RadialFillStartsAtItsOriginAndTurnsClockwise) {
  DrawCommand command = Box(0, 0, 100, 100);
  command.imageType = ImageType::Filled;
  command.fillMethod = FillMethod::Radial360;
  command.fillOrigin = 0;  // from the bottom
  command.fillAmount = 0.25f;
  Build(command);
  // A quarter clockwise from the bottom is the bottom-left quadrant.
  for (const auto& vertex : vertices) {
    EXPECT_LE(vertex.position.x, 50 + 1e-3f);
    EXPECT_LE(vertex.position.y, 50 + 1e-3f);
  }
  command.fillClockwise = false;
  Build(command);
  for (const auto& vertex : vertices)
    EXPECT_GE(vertex.position.x, 50 - 1e-3f);
}

TEST_F(SpriteMeshTest, SlicedKeepsBordersAtTextureSizeAndStretchesTheCentre) {
  source.textureSize = {30, 30};
  source.pixelSize = {30, 30};
  source.border = {10, 10, 10, 10};
  DrawCommand command = Box(0, 0, 200, 100);
  command.imageType = ImageType::Sliced;
  Build(command);
  EXPECT_EQ(indices.size(), 9u * 6u);
  EXPECT_NEAR(Area(vertices, indices), 20000, 0.5f);
  std::vector<float> xs;
  for (const auto& vertex : vertices) {
    // A 10 pixel border on a 30 pixel texture ends at u = 10 / 30, so this picks the vertices on
    // the inner edge of the left border.
    if (std::fabs(vertex.uv.x - 1.0f / 3.0f) < 1e-4f)
      xs.push_back(vertex.position.x);
  }
  ASSERT_FALSE(xs.empty());
  for (float x : xs)
    EXPECT_NEAR(x, 10, 1e-3f);  // the left border stays 10 pixels wide

  // Borders wider than the box shrink to fit it.
  command = Box(0, 0, 10, 10);
  command.imageType = ImageType::Sliced;
  // Unshrunk borders would cut each side into widths of 10, -10 and 10, and Area would add up to
  // 30 * 30 = 900 instead of 100.
  Build(command);
  EXPECT_NEAR(Area(vertices, indices), 100, 0.01f);
}

TEST_F(SpriteMeshTest, FollowsRotatedCornersAndKeepsAspectWhenAsked) {
  DrawCommand command = Box(0, 0, 100, 100);
  // A quarter turn: the bottom-left corner now sits at the bottom-right.
  command.corners = {Vector2{100, 0}, Vector2{0, 0}, Vector2{0, 100}, Vector2{100, 100}};
  Build(command);
  ASSERT_EQ(vertices.size(), 4u);
  EXPECT_EQ(vertices[0].position, (Vector2{0, 0}));  // the sprite's top-left
  EXPECT_EQ(vertices[0].uv, (Vector2{0, 0}));
  EXPECT_EQ(vertices[2].position, (Vector2{100, 100}));
  EXPECT_EQ(vertices[2].uv, (Vector2{1, 1}));

  source.pixelSize = {50, 100};
  command = Box(0, 0, 100, 100);
  command.preserveAspect = true;
  Build(command);
  // A 50 by 100 sprite keeps its full height and takes half the box's width, centred, so its left
  // edge lies at (100 - 50) / 2 = 25.
  EXPECT_NEAR(Area(vertices, indices), 5000, 0.01f);
  EXPECT_NEAR(vertices[0].position.x, 25, 1e-3f);
}

TEST_F(SpriteMeshTest, OnlyUprightRectanglesStayTwoTriangles) {
  struct Case {
    const char* name;
    std::array<Vector2, 4> corners;
    size_t indexCount;
  };
  // The 30 degree case is the 80 by 50 box turned about its first corner: its bottom edge (69.3,
  // 40) is 80 long and its left edge (-25, 43.3) is 50 long. The boxes that grow to four triangles
  // are those turned or mirrored yet still parallel to the axes.
  const Case cases[] = {
      {"upright", {Vector2{0, 0}, Vector2{0, 50}, Vector2{80, 50}, Vector2{80, 0}}, 6},
      {"quarter turn", {Vector2{50, 0}, Vector2{0, 0}, Vector2{0, 80}, Vector2{50, 80}}, 12},
      {"half turn", {Vector2{80, 50}, Vector2{80, 0}, Vector2{0, 0}, Vector2{0, 50}}, 12},
      {"mirrored", {Vector2{80, 0}, Vector2{80, 50}, Vector2{0, 50}, Vector2{0, 0}}, 12},
      {"30 degrees",
       {Vector2{0, 0}, Vector2{-25, 43.3f}, Vector2{44.3f, 83.3f}, Vector2{69.3f, 40}},
       6},
  };
  for (const Case& c : cases) {
    DrawCommand command = Box(0, 0, 80, 50);
    command.corners = c.corners;
    Build(command);
    // Measured before the mesh is changed in place, so the later comparison shows that a split
    // neither loses nor doubles area.
    const float area = Area(vertices, indices);
    SpriteMesh::GuardRectangles(vertices, indices);
    EXPECT_EQ(indices.size(), c.indexCount) << c.name;
    EXPECT_NEAR(Area(vertices, indices), area, 0.01f) << c.name;
    // Whatever the split, each corner keeps its texture coordinate.
    EXPECT_EQ(vertices[0].uv, (Vector2{0, 0})) << c.name;
  }

  // A radial fan whose neighbouring triangles make a square is split the same way.
  DrawCommand radial = Box(0, 0, 100, 100);
  radial.imageType = ImageType::Filled;
  radial.fillMethod = FillMethod::Radial360;
  radial.fillAmount = 0.25f;
  Build(radial);
  // The quarter is two triangles sharing the diagonal of a 50 by 50 square; split into four, they
  // keep the area of 2500 and need 12 indices.
  SpriteMesh::GuardRectangles(vertices, indices);
  EXPECT_NEAR(Area(vertices, indices), 2500, 0.5f);
  EXPECT_EQ(indices.size(), 12u);
}

}  // namespace
