/*
 * Component-wise arithmetic on pairs of floats, mostly usable in constant expressions, with exact
 * equality and no tolerance for rounding.
 */
#pragma once

#include <cmath>

namespace render {

// A 2D point or offset in UI units (or screen pixels, y up).
struct Vector2 {
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vector2() = default;
  constexpr Vector2(float xValue, float yValue) : x(xValue), y(yValue) {}

  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  // Zero is not checked for and yields infinities or NaN; Normalized tests the length before
  // dividing.
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vector2& operator+=(Vector2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  constexpr Vector2& operator-=(Vector2 o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  constexpr bool operator==(const Vector2&) const = default;

  // Component-wise product.
  static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
  // `t` is not clamped: 1.5 lands half the distance beyond `b`.
  static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
  static float Distance(Vector2 a, Vector2 b) { return (a - b).Length(); }
  static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }

  float Length() const { return std::sqrt(x * x + y * y); }
  // (3, 4) has length 5 and gives (0.6, 0.8). A length of 1e-6 or less gives the zero vector, so
  // callers cannot count on a unit result.
  Vector2 Normalized() const {
    const float length = Length();
    return length > 1e-6f ? *this / length : Vector2{};
  }

  // An axis other than 0 selects y, with no range check.
  float operator[](int axis) const { return axis == 0 ? x : y; }
  float& operator[](int axis) { return axis == 0 ? x : y; }
};

}  // namespace render
