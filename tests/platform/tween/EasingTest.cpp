/*
 * Checks easing functions and keyed animation curves against values worked out by hand. Easings
 * are sampled at chosen points and at both ends, curves between, on and beyond their keys.
 * Comparisons allow a small tolerance for float rounding.
 */
#include <gtest/gtest.h>

#include "platform/tween/AnimationCurve.h"
#include "platform/tween/Easing.h"

namespace {

using tween::Ease;

struct EaseCase {
  Ease ease;
  float t;
  float expected;
};

TEST(EasingTest, ValuesAtFixedPoints) {
  // In and Out forms mirror each other: OutQuad at 0.5 is 1 - 0.25 = 0.75, and InBounce is 1 -
  // 0.765625 = 0.234375. The Back eases leave the range 0 to 1 on purpose.
  const EaseCase cases[] = {
      {Ease::Linear, 0.25f, 0.25f},       {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},       {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.75f, 0.875f},   {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},     {Ease::InOutCubic, 0.5f, 0.5f},
      {Ease::InQuart, 0.5f, 0.0625f},     {Ease::OutQuint, 0.5f, 0.96875f},
      {Ease::InSine, 0.5f, 0.29289322f},  {Ease::OutSine, 0.5f, 0.70710678f},
      {Ease::InOutSine, 0.5f, 0.5f},      {Ease::InExpo, 0.5f, 0.03125f},
      {Ease::OutExpo, 0.5f, 0.96875f},    {Ease::InCirc, 0.5f, 0.13397460f},
      {Ease::OutBounce, 0.5f, 0.765625f}, {Ease::InBounce, 0.5f, 0.234375f},
      {Ease::InBack, 0.5f, -0.0876975f},  {Ease::OutBack, 0.5f, 1.0876975f},
  };
  for (const EaseCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.ease));
    SCOPED_TRACE(c.t);
    EXPECT_NEAR(tween::Easing::Evaluate(c.ease, c.t), c.expected, 1e-4f);
  }
  // Elastic with amplitude 1 and the default period 0.3: half a swing above 1 at t = 0.1.
  EXPECT_NEAR(tween::Easing::Evaluate(Ease::OutElastic, 0.1f, 1.0f), 1.25f, 1e-4f);
}

TEST(EasingTest, EveryEaseStartsAtZeroAndEndsAtOne) {
  // Walks the enum by number, so the eases must stay contiguous between Linear and InOutBounce;
  // one added outside that range is not tested.
  for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutBounce); ++e) {
    SCOPED_TRACE(e);
    // A bare 2^(10(t-1)) gives about 0.00098 at t = 0, outside this tolerance, so exponential
    // eases must treat their ends exactly.
    EXPECT_NEAR(tween::Easing::Evaluate(static_cast<Ease>(e), 0.0f), 0.0f, 1e-4f);
    EXPECT_NEAR(tween::Easing::Evaluate(static_cast<Ease>(e), 1.0f), 1.0f, 1e-4f);
  }
}

TEST(EasingTest, AuthoredCurveInterpolatesBetweenKeysAndHoldsOutside) {
  // Runs from (0, 0) to (1, 2), so 0.25 gives 0.5. Times before 0 and after 1 hold the end values
  // 0 and 2.
  const tween::AnimationCurve linear = tween::AnimationCurve::Linear(0, 0, 1, 2);
  EXPECT_NEAR(linear.Evaluate(0.25f), 0.5f, 1e-5f);
  EXPECT_NEAR(linear.Evaluate(-1.0f), 0.0f, 1e-5f);
  EXPECT_NEAR(linear.Evaluate(3.0f), 2.0f, 1e-5f);

  // A swell: up to 1 at the middle and back to 0, flat at the top.
  const tween::AnimationCurve swell({{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0, 0, 0}});
  EXPECT_NEAR(swell.Evaluate(0.5f), 1.0f, 1e-5f);
  EXPECT_NEAR(swell.Evaluate(0.25f), 0.5f, 1e-5f);  // smoothstep's midpoint
  EXPECT_NEAR(swell.Evaluate(1.0f), 0.0f, 1e-5f);
  // A fifth of the way up, smoothstep gives 3 * 0.04 - 2 * 0.008 = 0.104: small after the flat
  // start, but above zero.
  EXPECT_GT(swell.Evaluate(0.1f), 0.0f);
}

}  // namespace
