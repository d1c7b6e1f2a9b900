#pragma once

#include <functional>

#include "platform/tween/TweenCore.h"

namespace tween {

// Tweens a value of T (float, Vector2, Color: anything with +, - and * float) from what
// the getter reads at startup to the end value, through the setter.
template <typename T>
class ValueTweener final : public TweenCore {
 public:
  using Getter = std::function<T()>;
  using Setter = std::function<void(const T&)>;
  // Adjusts the end value once the start is known (the shortest way for rotations).
  using EndResolver = std::function<T(const T& start, const T& end)>;

  ValueTweener(Getter getter, Setter setter, T endValue, float seconds)
      : m_getter(std::move(getter)), m_setter(std::move(setter)), m_end(endValue) {
    duration = seconds;
  }

  EndResolver resolveEnd;

  const T& StartValue() const { return m_start; }
  T EndValue() const { return m_start + m_change; }

 protected:
  void Startup() override {
    m_start = m_getter();
    T end = relative ? m_start + m_end : m_end;
    if (resolveEnd)
      end = resolveEnd(m_start, end);
    m_change = end - m_start;
  }

  void Apply(float fraction, int loop, bool /*forward*/) override {
    T base = m_start;
    if (loopType == LoopType::Incremental)
      base = base + m_change * static_cast<float>(loop);
    m_setter(fraction >= 1.0f ? base + m_change : base + m_change * fraction);
  }

 private:
  Getter m_getter;
  Setter m_setter;
  T m_end;
  T m_start{};
  T m_change{};
};

}  // namespace tween
