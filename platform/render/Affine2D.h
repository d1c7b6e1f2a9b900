#pragma once

#include <cmath>

#include "platform/render/Vector2.h"

namespace render {

// A 2D affine transform: p' = (a*x + c*y + tx, b*x + d*y + ty).
struct Affine2D {
  float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;

  static Affine2D Identity() { return {}; }
  // Translate * rotate(degrees, counter-clockwise) * scale, the order of a node's local transform.
  static Affine2D TRS(Vector2 translation, float degrees, Vector2 scale) {
    const float radians = degrees * 3.14159265358979f / 180.0f;
    const float cs = std::cos(radians);
    const float sn = std::sin(radians);
    Affine2D m;
    m.a = cs * scale.x;
    m.b = sn * scale.x;
    m.c = -sn * scale.y;
    m.d = cs * scale.y;
    m.tx = translation.x;
    m.ty = translation.y;
    return m;
  }

  Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Vector2 ApplyVector(Vector2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }

  // this * o: apply o first, then this.
  constexpr bool operator==(const Affine2D&) const = default;

  Affine2D operator*(const Affine2D& o) const {
    Affine2D m;
    m.a = a * o.a + c * o.b;
    m.b = b * o.a + d * o.b;
    m.c = a * o.c + c * o.d;
    m.d = b * o.c + d * o.d;
    m.tx = a * o.tx + c * o.ty + tx;
    m.ty = b * o.tx + d * o.ty + ty;
    return m;
  }

  float Determinant() const { return a * d - b * c; }
  bool IsInvertible() const { return std::fabs(Determinant()) > 1e-12f; }
  // The inverse; identity when singular (a node scaled to zero has no inside).
  Affine2D Inverse() const {
    const float det = Determinant();
    if (std::fabs(det) <= 1e-12f)
      return {};
    Affine2D m;
    m.a = d / det;
    m.b = -b / det;
    m.c = -c / det;
    m.d = a / det;
    m.tx = -(m.a * tx + m.c * ty);
    m.ty = -(m.b * tx + m.d * ty);
    return m;
  }
  // Rotation in degrees of the x axis.
  float RotationDegrees() const { return std::atan2(b, a) * 180.0f / 3.14159265358979f; }
};

}  // namespace render
