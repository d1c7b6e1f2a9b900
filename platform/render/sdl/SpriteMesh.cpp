/*
 * Turns a sprite command into an indexed triangle list. Build picks a layout by image type and
 * runs it on a Builder, where the layouts reckon in fractions of the node's box; Add maps those to
 * the screen and UvAt to the texture. GuardRectangles is a separate pass over a finished list,
 * which Build does not run: it takes the triangles two at a time and replaces a rectangle whose
 * corners run in an unsuitable order. Nothing is kept between calls, as the caller's two vectors
 * carry the whole result.
 */
#include "platform/render/sdl/SpriteMesh.h"

#include <algorithm>
#include <cmath>

namespace render {

namespace {

constexpr float kPi = 3.14159265358979f;
// Limit per axis, so one command emits at most 64 * 64 = 4096 tiles.
constexpr int kMaxTiles = 64;

float Lerp(float a, float b, float t) {
  return a + (b - a) * t;
}

}  // namespace

// Emits triangles in the node's unit frame: (s, t) from (0, 0) at the bottom-left corner
// to (1, 1) at the top-right, mapped to the screen through the corners.
class SpriteMesh::Builder {
 public:
  // Keeps references to the source and both vectors, so they must outlive the builder. Corner 0 is
  // the origin, corner 3 ends the s axis and corner 1 the t axis; corner 2 is not read, so the
  // frame is a parallelogram.
  Builder(const DrawCommand& command, const Source& source, std::vector<Vertex>& vertices,
          std::vector<int>& indices)
      : m_source(source), m_vertices(vertices), m_indices(indices) {
    m_origin = command.corners[0];
    m_right = command.corners[3] - command.corners[0];
    m_up = command.corners[1] - command.corners[0];
  }

  int Add(Vector2 st, Vector2 uv) {
    m_vertices.push_back({m_origin + m_right * st.x + m_up * st.y, uv});
    return static_cast<int>(m_vertices.size()) - 1;
  }

  // Here t grows upwards while v grows downwards: t = 0 gives vBottom and t = 1 gives vTop.
  Vector2 UvAt(Vector2 st) const {
    const UvFrame& f = m_source.uv;
    return {Lerp(f.u0, f.u1, st.x), Lerp(f.vBottom, f.vTop, st.y)};
  }

  // A quad of the frame with its own uv corners.
  void Quad(Vector2 stMin, Vector2 stMax, Vector2 uvMin, Vector2 uvMax) {
    // Drops empty quads, so callers need not check for borders of zero width or a squeezed-out
    // middle.
    if (stMax.x - stMin.x <= 0.0f || stMax.y - stMin.y <= 0.0f)
      return;
    // Top-left first, clockwise on screen: the order SDL's blit path reads right.
    const int a = Add({stMin.x, stMax.y}, {uvMin.x, uvMax.y});
    const int b = Add(stMax, uvMax);
    const int c = Add({stMax.x, stMin.y}, {uvMax.x, uvMin.y});
    const int d = Add(stMin, uvMin);
    // Both triangles share the diagonal a-c. IsCanonical looks for exactly this index pattern, so
    // a change here must be matched there.
    m_indices.insert(m_indices.end(), {a, b, c, a, c, d});
  }

  void MappedQuad(Vector2 stMin, Vector2 stMax) { Quad(stMin, stMax, UvAt(stMin), UvAt(stMax)); }

  void Simple(const DrawCommand& command) {
    Vector2 lo{0, 0};
    Vector2 hi{1, 1};
    if (command.preserveAspect && m_source.pixelSize.x > 0 && m_source.pixelSize.y > 0 &&
        command.size.x > 0 && command.size.y > 0) {
      // Shrinks the longer side of the box and centres the result. A 100x50 sprite in a 100x100
      // box has aspects 2 and 1, so h = 0.5 and t runs from 0.25 to 0.75.
      const float spriteAspect = m_source.pixelSize.x / m_source.pixelSize.y;
      const float boxAspect = command.size.x / command.size.y;
      if (boxAspect > spriteAspect) {
        const float w = spriteAspect / boxAspect;
        lo.x = (1 - w) / 2;
        hi.x = 1 - lo.x;
      } else {
        const float h = boxAspect / spriteAspect;
        lo.y = (1 - h) / 2;
        hi.y = 1 - lo.y;
      }
    }
    // The whole uv frame goes on the possibly smaller quad; MappedQuad would crop the sprite to it
    // instead.
    Quad(lo, hi, UvAt({0, 0}), UvAt({1, 1}));
  }

  void Sliced(const DrawCommand& command) {
    const SpriteBorder& border = m_source.border;
    if (border.IsZero() || command.size.x <= 0 || command.size.y <= 0) {
      MappedQuad({0, 0}, {1, 1});
      return;
    }
    // Borders are measured twice: on screen as border / ppu over the box size, in the texture as
    // border over the texture size. A border of 16 at ppu 1 takes 0.16 of a box 100 wide, but 0.25
    // of u in a texture 64 wide.
    const float ppu = m_source.pixelsPerUnit > 0 ? m_source.pixelsPerUnit : 1.0f;
    float left = border.left / ppu / command.size.x;
    float right = border.right / ppu / command.size.x;
    float bottom = border.bottom / ppu / command.size.y;
    float top = border.top / ppu / command.size.y;
    // A box smaller than its borders shrinks them in proportion.
    if (left + right > 1) {
      // Borders of 30 and 10 in a box 20 wide give 1.5 and 0.5, so k = 0.5 leaves 0.75 and 0.25.
      // The middle column then has no width and Quad drops it.
      const float k = 1 / (left + right);
      left *= k;
      right *= k;
    }
    if (bottom + top > 1) {
      const float k = 1 / (bottom + top);
      bottom *= k;
      top *= k;
    }
    const UvFrame& f = m_source.uv;
    const float tw = std::max(m_source.textureSize.x, 1.0f);
    const float th = std::max(m_source.textureSize.y, 1.0f);
    const float s[4] = {0, left, 1 - right, 1};
    const float t[4] = {0, bottom, 1 - top, 1};
    const float u[4] = {f.u0, f.u0 + border.left / tw, f.u1 - border.right / tw, f.u1};
    // Since v falls towards the top, the bottom border is subtracted from vBottom and the top
    // border added to vTop.
    const float v[4] = {f.vBottom, f.vBottom - border.bottom / th, f.vTop + border.top / th,
                        f.vTop};
    for (int row = 0; row < 3; ++row) {
      for (int col = 0; col < 3; ++col)
        Quad({s[col], t[row]}, {s[col + 1], t[row + 1]}, {u[col], v[row]},
             {u[col + 1], v[row + 1]});
    }
  }

  void Tiled(const DrawCommand& command) {
    const float ppu = m_source.pixelsPerUnit > 0 ? m_source.pixelsPerUnit : 1.0f;
    const float tileW = m_source.pixelSize.x / ppu;
    const float tileH = m_source.pixelSize.y / ppu;
    if (tileW <= 0 || tileH <= 0 || command.size.x <= 0 || command.size.y <= 0) {
      MappedQuad({0, 0}, {1, 1});
      return;
    }
    // Rounding up adds a cut tile for the remainder: a box 100 wide with tiles of 40 gets 3
    // columns. With ds = 0.4 the last spans 0.8 to 1 and shows the left half of the sprite.
    const int columns = std::min(kMaxTiles, static_cast<int>(std::ceil(command.size.x / tileW)));
    const int rows = std::min(kMaxTiles, static_cast<int>(std::ceil(command.size.y / tileH)));
    const float ds = tileW / command.size.x;
    const float dt = tileH / command.size.y;
    for (int row = 0; row < rows; ++row) {
      for (int col = 0; col < columns; ++col) {
        // Each position comes from its index rather than a running sum, so rounding errors do not
        // build up along a row.
        const Vector2 lo{static_cast<float>(col) * ds, static_cast<float>(row) * dt};
        const Vector2 hi{std::min(1.0f, lo.x + ds), std::min(1.0f, lo.y + dt)};
        // The last tile of a row or column shows only the part that fits.
        const Vector2 uvHi = UvAt({(hi.x - lo.x) / ds, (hi.y - lo.y) / dt});
        Quad(lo, hi, UvAt({0, 0}), uvHi);
      }
    }
  }

  void Filled(const DrawCommand& command) {
    const float amount = std::clamp(command.fillAmount, 0.0f, 1.0f);
    if (amount <= 0.0f)
      return;
    // Straight fills crop the sprite rather than squeeze it. Origin 1 fills from the right or top
    // edge, any other value from the left or bottom: amount 0.25 with origin 1 covers s from 0.75
    // to 1.
    switch (command.fillMethod) {
      case FillMethod::Horizontal:
        command.fillOrigin == 1 ? MappedQuad({1 - amount, 0}, {1, 1})
                                : MappedQuad({0, 0}, {amount, 1});
        return;
      case FillMethod::Vertical:
        command.fillOrigin == 1 ? MappedQuad({0, 1 - amount}, {1, 1})
                                : MappedQuad({0, 0}, {1, amount});
        return;
      default:
        Radial(command, amount);
    }
  }

  // A fan from the pivot of the fill over the part of the square the sweep covers.
  void Radial(const DrawCommand& command, float amount) {
    // Brings any origin into 0 to 3 to index the tables below; the second step is for negatives,
    // as -1 % 4 is -1 and becomes 3.
    const int origin = ((command.fillOrigin % 4) + 4) % 4;
    Vector2 centre{0.5f, 0.5f};
    float start = 0;  // degrees, counter-clockwise from +x
    float total = 360;
    if (command.fillMethod == FillMethod::Radial360) {
      static constexpr float kStarts[4] = {-90, 0, 90, 180};  // bottom, right, top, left
      start = kStarts[origin];
    } else if (command.fillMethod == FillMethod::Radial180) {
      static constexpr Vector2 kCentres[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
      static constexpr float kStarts[4] = {180, 90, 0, -90};
      centre = kCentres[origin];
      start = kStarts[origin];
      total = 180;
    } else {
      // Each other method sweeps a quarter turn about a corner: bottom-left, top-left, top-right,
      // bottom-right. The start is the edge from which a clockwise turn crosses the square.
      static constexpr Vector2 kCentres[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
      static constexpr float kStarts[4] = {90, 0, -90, 180};
      centre = kCentres[origin];
      start = kStarts[origin];
      total = 90;
    }
    // Clockwise turns the angle down; counter-clockwise fills from the far edge of a
    // partial sweep (a full circle keeps its origin).
    float direction = -1;
    if (!command.fillClockwise) {
      direction = 1;
      if (total < 360)
        start -= total;
    }
    const float sweep = amount * total;
    // Holds degrees travelled from the start, not absolute angles, so ascending order is fan order
    // in either direction.
    std::vector<float> angles{0.0f};
    const Vector2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    // Corners inside the sweep become fan points, otherwise a triangle would cut straight across
    // them. Radial360 from the bottom, clockwise at amount 0.5, sweeps 180 and passes corners at
    // 45 and 135, giving three triangles over the left half.
    for (const Vector2& corner : corners) {
      const Vector2 d = corner - centre;
      // A quarter sweep has its centre on a corner, which has no direction from there.
      if (d.Length() < 1e-6f)
        continue;
      const float angle = std::atan2(d.y, d.x) * 180 / kPi;
      // The double fmod wraps into 0 to 360 for negative differences too: -90 becomes 270.
      const float along =
          std::fmod(std::fmod((angle - start) * direction, 360.0f) + 360.0f, 360.0f);
      // Corners at either end of the sweep are skipped, as 0 and the sweep itself are already
      // points and a duplicate would add an empty triangle.
      if (along > 1e-4f && along < sweep - 1e-4f)
        angles.push_back(along);
    }
    angles.push_back(sweep);
    std::sort(angles.begin(), angles.end());
    const int hub = Add(centre, UvAt(centre));
    int previous = -1;
    // The first point only opens the fan, so n angles make n - 1 triangles.
    for (float along : angles) {
      const Vector2 p = EdgePoint(centre, (start + direction * along) * kPi / 180);
      const int current = Add(p, UvAt(p));
      if (previous >= 0)
        m_indices.insert(m_indices.end(), {hub, previous, current});
      previous = current;
    }
  }

  // Where the ray from `centre` at `radians` leaves the unit square.
  static Vector2 EdgePoint(Vector2 centre, float radians) {
    const Vector2 d{std::cos(radians), std::sin(radians)};
    // The nearest side the ray heads for wins. Components near zero are skipped to avoid dividing
    // by them; a unit direction always has a larger one, so this start value gets replaced.
    float reach = 1e9f;
    if (d.x > 1e-6f)
      reach = std::min(reach, (1 - centre.x) / d.x);
    if (d.x < -1e-6f)
      reach = std::min(reach, -centre.x / d.x);
    if (d.y > 1e-6f)
      reach = std::min(reach, (1 - centre.y) / d.y);
    if (d.y < -1e-6f)
      reach = std::min(reach, -centre.y / d.y);
    const Vector2 p = centre + d * reach;
    // Takes off rounding overshoot, which would otherwise sample outside the sprite's uv frame.
    return {std::clamp(p.x, 0.0f, 1.0f), std::clamp(p.y, 0.0f, 1.0f)};
  }

 private:
  const Source& m_source;
  std::vector<Vertex>& m_vertices;
  std::vector<int>& m_indices;
  Vector2 m_origin;
  Vector2 m_right;
  Vector2 m_up;
};

namespace {

// Compares positions, not indices, because separate vertices may lie on the same spot.
bool Same(Vector2 a, Vector2 b) {
  return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f;
}

// The four distinct corners of a triangle pair, in first-seen order, if it has four.
bool DistinctCorners(const std::vector<SpriteMesh::Vertex>& v, const int* six, int out[4]) {
  int count = 0;
  for (int i = 0; i < 6; ++i) {
    bool seen = false;
    for (int j = 0; j < count; ++j)
      seen = seen ||
             Same(v[static_cast<size_t>(out[j])].position, v[static_cast<size_t>(six[i])].position);
    if (!seen) {
      // A fifth distinct position means the pair is no quadrilateral; `out` is then not to be
      // used.
      if (count == 4)
        return false;
      out[count++] = six[i];
    }
  }
  return count == 4;
}

// Needs four distinct points: only then does each lying on a corner of the bounding box mean that
// all four corners are taken.
bool IsAxisAlignedRectangle(const std::vector<SpriteMesh::Vertex>& v, const int corners[4]) {
  float xs[4];
  float ys[4];
  for (int i = 0; i < 4; ++i) {
    xs[i] = v[static_cast<size_t>(corners[i])].position.x;
    ys[i] = v[static_cast<size_t>(corners[i])].position.y;
  }
  const float minX = *std::min_element(xs, xs + 4);
  const float maxX = *std::max_element(xs, xs + 4);
  const float minY = *std::min_element(ys, ys + 4);
  const float maxY = *std::max_element(ys, ys + 4);
  for (int i = 0; i < 4; ++i) {
    const bool onX = std::fabs(xs[i] - minX) < 1e-4f || std::fabs(xs[i] - maxX) < 1e-4f;
    const bool onY = std::fabs(ys[i] - minY) < 1e-4f || std::fabs(ys[i] - maxY) < 1e-4f;
    if (!onX || !onY)
      return false;
  }
  return true;
}

// (a, b, c), (a, c, d) with a top-left, b top-right, c bottom-right, d bottom-left (y up),
// u growing to the right and v growing downwards.
bool IsCanonical(const std::vector<SpriteMesh::Vertex>& v, const int* six) {
  // Tests indices, so a pair that repeats positions through separate vertices does not count as
  // canonical and gets the fan.
  if (six[3] != six[0] || six[4] != six[2])
    return false;
  const auto& a = v[static_cast<size_t>(six[0])];
  const auto& b = v[static_cast<size_t>(six[1])];
  const auto& c = v[static_cast<size_t>(six[2])];
  const auto& d = v[static_cast<size_t>(six[5])];
  const bool corners =
      a.position.x < b.position.x && std::fabs(a.position.y - b.position.y) < 1e-4f &&
      std::fabs(b.position.x - c.position.x) < 1e-4f && c.position.y < b.position.y &&
      std::fabs(d.position.x - a.position.x) < 1e-4f &&
      std::fabs(d.position.y - c.position.y) < 1e-4f;
  const bool upright = a.uv.x <= b.uv.x && std::fabs(a.uv.y - b.uv.y) < 1e-6f &&
                       std::fabs(b.uv.x - c.uv.x) < 1e-6f && b.uv.y <= c.uv.y &&
                       std::fabs(d.uv.x - a.uv.x) < 1e-6f && std::fabs(d.uv.y - c.uv.y) < 1e-6f;
  return corners && upright;
}

}  // namespace

void SpriteMesh::GuardRectangles(std::vector<Vertex>& vertices, std::vector<int>& indices) {
  // Built aside because `six` points into `indices`, and a replaced pair grows from 6 indices to
  // 12.
  std::vector<int> out;
  out.reserve(indices.size());
  size_t i = 0;
  for (; i + 6 <= indices.size(); i += 6) {
    const int* six = &indices[i];
    int corners[4];
    // The order matters: `corners` is filled only once DistinctCorners has succeeded.
    if (!DistinctCorners(vertices, six, corners) || !IsAxisAlignedRectangle(vertices, corners) ||
        IsCanonical(vertices, six)) {
      out.insert(out.end(), six, six + 6);
      continue;
    }
    // Corners in turn around the rectangle, then a fan from its centre.
    Vector2 centre;
    Vector2 uv;
    for (int k = 0; k < 4; ++k) {
      centre += vertices[static_cast<size_t>(corners[k])].position * 0.25f;
    }
    // First-seen order may jump across the rectangle. Sorting by angle puts neighbours side by
    // side, so that entries 0 and 2 are opposite corners, as the uv mean below requires.
    std::sort(corners, corners + 4, [&](int p, int q) {
      const Vector2 dp = vertices[static_cast<size_t>(p)].position - centre;
      const Vector2 dq = vertices[static_cast<size_t>(q)].position - centre;
      return std::atan2(dp.y, dp.x) < std::atan2(dq.y, dq.x);
    });
    // The texture mapping is affine, so the centre's uv is the mean of a diagonal's.
    uv = (vertices[static_cast<size_t>(corners[0])].uv +
          vertices[static_cast<size_t>(corners[2])].uv) *
         0.5f;
    vertices.push_back({centre, uv});
    const int hub = static_cast<int>(vertices.size()) - 1;
    // Two neighbouring triangles of this fan cover only half the rectangle, so they do not form a
    // new rectangle themselves.
    for (int k = 0; k < 4; ++k)
      out.insert(out.end(), {hub, corners[k], corners[(k + 1) % 4]});
  }
  // An odd triangle at the end has no partner and is copied as it is.
  out.insert(out.end(), indices.begin() + static_cast<std::ptrdiff_t>(i), indices.end());
  indices = std::move(out);
}

SpriteMesh::UvFrame SpriteMesh::FrameOf(const Rect& pixelRect, float textureWidth,
                                        float textureHeight) {
  // At least 1, so an empty texture size cannot divide by zero. Rows 0 to 16 of a texture 64 high
  // give vBottom = 1 and vTop = 0.75.
  const float w = std::max(textureWidth, 1.0f);
  const float h = std::max(textureHeight, 1.0f);
  return {pixelRect.XMin() / w, pixelRect.XMax() / w, 1 - pixelRect.YMin() / h,
          1 - pixelRect.YMax() / h};
}

void SpriteMesh::Build(const DrawCommand& command, const Source& source,
                       std::vector<Vertex>& vertices, std::vector<int>& indices) {
  // Indices count from the start of `vertices`, so both are emptied together. They can stay empty,
  // as for a filled image with amount 0.
  vertices.clear();
  indices.clear();
  Builder builder(command, source, vertices, indices);
  switch (command.imageType) {
    case ImageType::Simple:
      builder.Simple(command);
      break;
    case ImageType::Sliced:
      builder.Sliced(command);
      break;
    case ImageType::Tiled:
      builder.Tiled(command);
      break;
    case ImageType::Filled:
      builder.Filled(command);
      break;
  }
}

}  // namespace render
