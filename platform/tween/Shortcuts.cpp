/*
 * Builds the ready-made tweens. Each constructor pairs a getter and a setter with either an end
 * value (ValueTweener) or a function of start and progress (CustomTweener), and Register adds the
 * core to the current TweenManager and returns its handle. Component tweens pass through
 * ComponentTween or ShapeTween, which guard the accessors and link the tween to the component's
 * object. Punches and shakes build a list of offsets ending in zero, which AlongPoints walks.
 */
#include "platform/tween/Shortcuts.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Ref.h"
#include "platform/tween/CustomTweener.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/ValueTweener.h"

namespace tween {

namespace {

constexpr float kPi = 3.14159265358979f;

Tween Register(std::shared_ptr<TweenCore> core) {
  TweenManager::Current().Add(core);
  return Tween(std::move(core));
}

// A tween on a component: target is the component, linked to its object, and the
// accessors go quiet once the component is gone.
template <typename T, typename C>
Tween ComponentTween(C& component, std::function<T(C&)> get, std::function<void(C&, const T&)> set,
                     T end, float duration,
                     typename ValueTweener<T>::EndResolver resolve = nullptr) {
  // Both accessors capture this Ref instead of the component, so a step after the component is
  // gone reads T{} and writes nothing.
  engine::Ref<C> ref(&component);
  auto core =
      std::make_shared<ValueTweener<T>>([ref, get]() -> T { return ref ? get(*ref.Get()) : T{}; },
                                        [ref, set](const T& value) {
                                          if (C* live = ref.Get())
                                            set(*live, value);
                                        },
                                        end, duration);
  core->resolveEnd = std::move(resolve);
  core->target = &component;
  core->SetLink(component.GetGameObject());
  return Register(std::move(core));
}

// Like ComponentTween, but each value comes from `shape(start, t)` instead of a blend towards an
// end. `prepare` may be empty; the shakes use it to draw their points.
template <typename T, typename C>
Tween ShapeTween(C& component, std::function<T(C&)> get, std::function<void(C&, const T&)> set,
                 typename CustomTweener<T>::Shape shape, float duration,
                 typename CustomTweener<T>::Prepare prepare = nullptr) {
  engine::Ref<C> ref(&component);
  auto core =
      std::make_shared<CustomTweener<T>>([ref, get]() -> T { return ref ? get(*ref.Get()) : T{}; },
                                         [ref, set](const T& value) {
                                           if (C* live = ref.Get())
                                             set(*live, value);
                                         },
                                         std::move(shape), duration);
  core->prepare = std::move(prepare);
  core->target = &component;
  core->SetLink(component.GetGameObject());
  return Register(std::move(core));
}

// Piecewise-linear through 0, points[0], ..., points[n-1] (the last one is zero).
template <typename T>
T AlongPoints(const std::vector<T>& points, float fraction) {
  // The end is exactly zero, free of rounding, which is what brings punches and shakes back to
  // their start.
  if (points.empty() || fraction >= 1.0f)
    return T{};
  // With 4 points, fraction 0.3 scales to 1.2: segment 1, a fifth of the way from points[0] to
  // points[1]. The clamp keeps a negative fraction from becoming a bad index, and the cap on the
  // segment covers a product that rounds up to the size.
  const float scaled = std::max(0.0f, fraction) * static_cast<float>(points.size());
  const size_t segment = std::min(points.size() - 1, static_cast<size_t>(scaled));
  const float local = scaled - static_cast<float>(segment);
  const T from = segment == 0 ? T{} : points[segment - 1];
  return from + (points[segment] - from) * local;
}

// Truncates: vibrato 10 over 0.5 s gives 5, and over 0.1 s gives 1, raised to 2. Two segments
// leave room for one swing and the closing zero, and keep the `n - 1` divisor in ShakePoints above
// zero.
int Segments(int vibrato, float duration) {
  return std::max(2, static_cast<int>(static_cast<float>(vibrato) * duration));
}

// Alternating swings of shrinking size: +1, -elasticity, ..., 0.
std::vector<float> PunchFactors(int vibrato, float duration, float elasticity) {
  const int n = Segments(vibrato, duration);
  std::vector<float> factors(static_cast<size_t>(n), 0.0f);
  // Stops one short so that the last factor keeps its 0. For n = 5 and elasticity 0.5 the factors
  // are 1, -0.4, 0.6, -0.2, 0.
  for (int k = 0; k + 1 < n; ++k) {
    const float strength = static_cast<float>(n - k) / static_cast<float>(n);
    factors[static_cast<size_t>(k)] =
        k % 2 == 0 ? strength : -strength * std::clamp(elasticity, 0.0f, 1.0f);
  }
  return factors;
}

// Makes n - 1 random jolts and a closing zero. Each jolt is a direction scaled separately on x and
// y; with fading and n = 5 the sizes run 1, 0.75, 0.5, 0.25.
std::shared_ptr<std::vector<Vector2>> ShakePoints(float duration, Vector2 strength, int vibrato,
                                                  float randomness, bool fadeOut) {
  auto points = std::make_shared<std::vector<Vector2>>();
  const int n = Segments(vibrato, duration);
  engine::Random& random = engine::Engine::Current().GetRandom();
  float angle = random.Range(0.0f, 360.0f);
  for (int k = 0; k + 1 < n; ++k) {
    // Turns back by about half a circle: after 100 degrees, randomness 90 gives an angle between
    // -170 and 10. With randomness 0 the shake stays on one line.
    if (k > 0)
      angle = angle - 180.0f + random.Range(-randomness, randomness);
    const float fade = fadeOut ? static_cast<float>(n - 1 - k) / static_cast<float>(n - 1) : 1.0f;
    const float radians = angle * kPi / 180.0f;
    points->push_back(
        {std::cos(radians) * strength.x * fade, std::sin(radians) * strength.y * fade});
  }
  points->push_back({});
  return points;
}

Vector2 GetAnchored(ui::RectTransform& r) {
  return r.GetAnchoredPosition();
}
void SetAnchored(ui::RectTransform& r, const Vector2& v) {
  r.SetAnchoredPosition(v);
}
Vector2 GetScale(ui::RectTransform& r) {
  return r.GetLocalScale();
}
void SetScale(ui::RectTransform& r, const Vector2& v) {
  r.SetLocalScale(v);
}
float GetRotation(ui::RectTransform& r) {
  return r.GetLocalRotation();
}
void SetRotation(ui::RectTransform& r, const float& v) {
  r.SetLocalRotation(v);
}

}  // namespace

// The lambda adapts a by-value setter to the const-reference form. No target or link is set here,
// so a caller whose callables capture an object ties the tween to it with SetLink.
Tween To(std::function<float()> getter, std::function<void(float)> setter, float end,
         float duration) {
  return Register(std::make_shared<ValueTweener<float>>(
      std::move(getter), [setter](const float& v) { setter(v); }, end, duration));
}

Tween To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end,
         float duration) {
  return Register(std::make_shared<ValueTweener<Vector2>>(
      std::move(getter), [setter](const Vector2& v) { setter(v); }, end, duration));
}

Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color end,
         float duration) {
  return Register(std::make_shared<ValueTweener<Color>>(
      std::move(getter), [setter](const Color& v) { setter(v); }, end, duration));
}

// The getter returns the captured `from`, so the start is the same whenever it is read.
Tween DoValue(float from, float to, float duration, std::function<void(float)> onValue) {
  return To([from] { return from; }, std::move(onValue), to, duration);
}

Tween DoAnchorPos(ui::RectTransform& rect, Vector2 end, float duration) {
  // The template arguments are spelled out because a std::function parameter cannot be deduced
  // from a plain function or a lambda.
  return ComponentTween<Vector2, ui::RectTransform>(rect, GetAnchored, SetAnchored, end, duration);
}

Tween DoAnchorPosX(ui::RectTransform& rect, float end, float duration) {
  return ComponentTween<float, ui::RectTransform>(
      rect, [](ui::RectTransform& r) { return r.GetAnchoredPosition().x; },
      [](ui::RectTransform& r, const float& v) {
        // Reads y afresh at each step, so a DoAnchorPosY tween can run at the same time without
        // being overwritten.
        r.SetAnchoredPosition({v, r.GetAnchoredPosition().y});
      },
      end, duration);
}

Tween DoAnchorPosY(ui::RectTransform& rect, float end, float duration) {
  return ComponentTween<float, ui::RectTransform>(
      rect, [](ui::RectTransform& r) { return r.GetAnchoredPosition().y; },
      [](ui::RectTransform& r, const float& v) {
        r.SetAnchoredPosition({r.GetAnchoredPosition().x, v});
      },
      end, duration);
}

Tween DoLocalMove(ui::RectTransform& rect, Vector2 end, float duration) {
  return ComponentTween<Vector2, ui::RectTransform>(
      rect, [](ui::RectTransform& r) { return r.GetLocalPosition(); },
      [](ui::RectTransform& r, const Vector2& v) { r.SetLocalPosition(v); }, end, duration);
}

Tween DoMove(ui::RectTransform& rect, Vector2 worldEnd, float duration) {
  return ComponentTween<Vector2, ui::RectTransform>(
      rect, [](ui::RectTransform& r) { return r.GetWorldPosition(); },
      [](ui::RectTransform& r, const Vector2& v) { r.SetWorldPosition(v); }, worldEnd, duration);
}

Tween DoSizeDelta(ui::RectTransform& rect, Vector2 end, float duration) {
  return ComponentTween<Vector2, ui::RectTransform>(
      rect, [](ui::RectTransform& r) { return r.GetSizeDelta(); },
      [](ui::RectTransform& r, const Vector2& v) { r.SetSizeDelta(v); }, end, duration);
}

Tween DoScale(ui::RectTransform& rect, Vector2 end, float duration) {
  return ComponentTween<Vector2, ui::RectTransform>(rect, GetScale, SetScale, end, duration);
}

Tween DoScale(ui::RectTransform& rect, float end, float duration) {
  return DoScale(rect, Vector2{end, end}, duration);
}

// Animates the local rotation, so `endAngle` is measured against the parent. Only Fast supplies a
// resolver; in other modes the end angle is passed on unwrapped.
Tween DoRotate(ui::RectTransform& rect, float endAngle, float duration, RotateMode mode) {
  ValueTweener<float>::EndResolver resolve;
  if (mode == RotateMode::Fast) {
    resolve = [](const float& start, const float& end) {
      // Picks the shorter way round: from 350 to 10 the difference is -340, which becomes 20, so
      // the tween runs to 370. The end may lie outside 0 to 360; wrapping it would send the motion
      // the long way back.
      float difference = std::fmod(end - start, 360.0f);
      if (difference > 180.0f)
        difference -= 360.0f;
      // With `<=` here and `>` above, a half turn comes out as +180 from either side.
      if (difference <= -180.0f)
        difference += 360.0f;
      return start + difference;
    };
  }
  Tween made = ComponentTween<float, ui::RectTransform>(rect, GetRotation, SetRotation, endAngle,
                                                        duration, std::move(resolve));
  // Here `endAngle` is an amount to add: 90 from a start of 30 ends at 120.
  if (mode == RotateMode::LocalAxisAdd)
    made.SetRelative(true);
  return made;
}

Tween DoLocalRotate(ui::RectTransform& rect, float endAngle, float duration, RotateMode mode) {
  return DoRotate(rect, endAngle, duration, mode);
}

Tween DoFade(ui::Graphic& graphic, float endAlpha, float duration) {
  return ComponentTween<float, ui::Graphic>(
      graphic, [](ui::Graphic& g) { return g.GetAlpha(); },
      [](ui::Graphic& g, const float& v) { g.SetAlpha(v); }, endAlpha, duration);
}

Tween DoFade(ui::CanvasGroup& group, float endAlpha, float duration) {
  return ComponentTween<float, ui::CanvasGroup>(
      group, [](ui::CanvasGroup& g) { return g.GetAlpha(); },
      [](ui::CanvasGroup& g, const float& v) { g.SetAlpha(v); }, endAlpha, duration);
}

Tween DoColor(ui::Graphic& graphic, Color end, float duration) {
  return ComponentTween<Color, ui::Graphic>(
      graphic, [](ui::Graphic& g) { return g.GetColor(); },
      [](ui::Graphic& g, const Color& v) { g.SetColor(v); }, end, duration);
}

Tween DoFillAmount(ui::Image& image, float end, float duration) {
  return ComponentTween<float, ui::Image>(
      image, [](ui::Image& i) { return i.GetFillAmount(); },
      [](ui::Image& i, const float& v) { i.SetFillAmount(v); }, end, duration);
}

Tween DoPunchAnchorPos(ui::RectTransform& rect, Vector2 punch, float duration, int vibrato,
                       float elasticity) {
  // Computed once at the call and copied into the shape, since a punch has no random part. With
  // five segments and elasticity 1, a punch of 10 peaks at +10, -8, +6 and -4 before returning.
  auto factors = PunchFactors(vibrato, duration, elasticity);
  return ShapeTween<Vector2, ui::RectTransform>(
      rect, GetAnchored, SetAnchored,
      [factors, punch](const Vector2& start, float t) {
        return start + punch * AlongPoints(factors, t);
      },
      duration);
}

Tween DoPunchScale(ui::RectTransform& rect, Vector2 punch, float duration, int vibrato,
                   float elasticity) {
  auto factors = PunchFactors(vibrato, duration, elasticity);
  return ShapeTween<Vector2, ui::RectTransform>(
      rect, GetScale, SetScale,
      [factors, punch](const Vector2& start, float t) {
        // The punch is added to the scale, not multiplied: start 1, punch 0.2 and factor -0.8 give
        // 0.84.
        return start + punch * AlongPoints(factors, t);
      },
      duration);
}

Tween DoPunchRotation(ui::RectTransform& rect, float punch, float duration, int vibrato,
                      float elasticity) {
  auto factors = PunchFactors(vibrato, duration, elasticity);
  return ShapeTween<float, ui::RectTransform>(
      rect, GetRotation, SetRotation,
      [factors, punch](const float& start, float t) {
        return start + punch * AlongPoints(factors, t);
      },
      duration);
}

Tween DoShakeAnchorPos(ui::RectTransform& rect, float duration, Vector2 strength, int vibrato,
                       float randomness, bool fadeOut) {
  // Shared by the two lambdas: prepare fills the vector that the shape reads. While it is empty
  // AlongPoints yields zero, so the value stays at the start. The random draws happen when prepare
  // runs, not when the tween is built.
  auto points = std::make_shared<std::vector<Vector2>>();
  return ShapeTween<Vector2, ui::RectTransform>(
      rect, GetAnchored, SetAnchored,
      [points](const Vector2& start, float t) { return start + AlongPoints(*points, t); }, duration,
      [=] { *points = *ShakePoints(duration, strength, vibrato, randomness, fadeOut); });
}

Tween DoShakeRotation(ui::RectTransform& rect, float duration, float strength, int vibrato,
                      float randomness, bool fadeOut) {
  auto points = std::make_shared<std::vector<Vector2>>();
  // A rotation needs one number, so only x is used: strength 10 at a jolt angle of 60 degrees,
  // unfaded, turns it by 5.
  return ShapeTween<float, ui::RectTransform>(
      rect, GetRotation, SetRotation,
      [points](const float& start, float t) { return start + AlongPoints(*points, t).x; }, duration,
      [=] {
        *points = *ShakePoints(duration, {strength, strength}, vibrato, randomness, fadeOut);
      });
}

Tween DoShakeScale(ui::RectTransform& rect, float duration, Vector2 strength, int vibrato,
                   float randomness, bool fadeOut) {
  auto points = std::make_shared<std::vector<Vector2>>();
  return ShapeTween<Vector2, ui::RectTransform>(
      rect, GetScale, SetScale,
      [points](const Vector2& start, float t) { return start + AlongPoints(*points, t); }, duration,
      [=] { *points = *ShakePoints(duration, strength, vibrato, randomness, fadeOut); });
}

Tween DoJumpAnchorPos(ui::RectTransform& rect, Vector2 end, float jumpPower, int numJumps,
                      float duration) {
  // A zero or negative count becomes one hop.
  const int jumps = std::max(1, numJumps);
  return ShapeTween<Vector2, ui::RectTransform>(
      rect, GetAnchored, SetAnchored,
      [end, jumpPower, jumps](const Vector2& start, float t) {
        if (t >= 1.0f)
          return end;
        const float hop = t * static_cast<float>(jumps);
        // `f` is the progress inside the current hop, and 4f(1 - f) is a parabola, 0 at both ends
        // and 1 in the middle. With 2 hops, t = 0.25 gives f = 0.5 and the full `jumpPower`; t =
        // 0.5 gives f = 0, a landing halfway.
        const float f = hop - std::floor(hop);
        return Vector2::Lerp(start, end, t) + Vector2{0.0f, jumpPower * 4.0f * f * (1.0f - f)};
      },
      duration);
}

}  // namespace tween
