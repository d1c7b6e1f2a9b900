#pragma once

#include <vector>

namespace tween {

// An authored curve: keyframes with tangents, evaluated by cubic Hermite segments
// between them and held flat outside the first and last keys.
class AnimationCurve {
 public:
  struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
  };

  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys);

  static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
  static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);

  void AddKey(Keyframe key);
  const std::vector<Keyframe>& Keys() const { return m_keys; }
  float Evaluate(float time) const;

 private:
  std::vector<Keyframe> m_keys;
};

}  // namespace tween
