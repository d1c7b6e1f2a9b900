#pragma once

#include <functional>

#include "platform/tween/TweenCore.h"

namespace tween {

// Tweens a value along a shape computed from the start value and the eased fraction:
// punches, shakes and jumps. The shape must give the final value at fraction 1.
template <typename T>
class CustomTweener final : public TweenCore {
 public:
  using Getter = std::function<T()>;
  using Setter = std::function<void(const T&)>;
  using Shape = std::function<T(const T& start, float fraction)>;
  // Runs once at startup, e.g. to draw a shake's random points.
  using Prepare = std::function<void()>;

  CustomTweener(Getter getter, Setter setter, Shape shape, float seconds)
      : m_getter(std::move(getter)), m_setter(std::move(setter)), m_shape(std::move(shape)) {
    duration = seconds;
  }

  Prepare prepare;

 protected:
  void Startup() override {
    m_start = m_getter();
    if (prepare)
      prepare();
  }
  void Apply(float fraction, int /*loop*/, bool /*forward*/) override {
    m_setter(m_shape(m_start, fraction));
  }

 private:
  Getter m_getter;
  Setter m_setter;
  Shape m_shape;
  T m_start{};
};

}  // namespace tween
