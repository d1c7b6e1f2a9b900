#pragma once

#include "platform/tween/Ease.h"

namespace tween {

// Ease functions over normalised time: 0 maps to 0 and 1 to 1; Back and Elastic overshoot.
class Easing {
 public:
  static constexpr float kDefaultOvershoot = 1.70158f;
  // `overshoot` is the Back overshoot or the Elastic amplitude; `period` (0: default 0.3)
  // is the Elastic period.
  static float Evaluate(Ease ease, float t, float overshoot = kDefaultOvershoot,
                        float period = 0.0f);

 private:
  static float OutBounce(float t);
  static float Elastic(Ease ease, float t, float amplitude, float period);
};

}  // namespace tween
