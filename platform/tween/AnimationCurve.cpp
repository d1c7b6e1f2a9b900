/*
 * Evaluates a curve from keys held in time order: the constructor sorts them, AddKey inserts in
 * place, and Evaluate needs that order for its binary search.
 */
#include "platform/tween/AnimationCurve.h"

#include <algorithm>

namespace tween {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : m_keys(std::move(keys)) {
  std::stable_sort(m_keys.begin(), m_keys.end(),
                   [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
  return AnimationCurve({{t0, v0, 0.0f, slope}, {t1, v1, slope, 0.0f}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  return AnimationCurve({{t0, v0, 0.0f, 0.0f}, {t1, v1, 0.0f, 0.0f}});
}

void AnimationCurve::AddKey(Keyframe key) {
  // Lands after keys of equal time, as the stable sort does. Two inner keys at one time make a
  // jump, reached at the first one's value and left from the last one's.
  auto at = std::upper_bound(m_keys.begin(), m_keys.end(), key.time,
                             [](float time, const Keyframe& k) { return time < k.time; });
  m_keys.insert(at, key);
}

float AnimationCurve::Evaluate(float time) const {
  if (m_keys.empty())
    return 0.0f;
  if (time <= m_keys.front().time)
    return m_keys.front().value;
  if (time >= m_keys.back().time)
    return m_keys.back().value;
  auto next = std::upper_bound(m_keys.begin(), m_keys.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& b = *next;
  const Keyframe& a = *(next - 1);
  const float span = b.time - a.time;
  if (span <= 0.0f)
    return b.value;
  const float t = (time - a.time) / span;
  const float t2 = t * t;
  const float t3 = t2 * t;
  const float h00 = 2 * t3 - 3 * t2 + 1;
  const float h10 = t3 - 2 * t2 + t;
  const float h01 = -2 * t3 + 3 * t2;
  const float h11 = t3 - t2;
  // Tangents are slopes per unit of time, so span scales them to t's 0 to 1 range. With flat
  // tangents from 0 to 10, t = 0.25 gives h01 = 0.15625 and the value 1.5625.
  return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

}  // namespace tween
