#pragma once

#include <functional>

#include "platform/tween/Tween.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

// Tween constructors. Each starts playing at once (on the next tween pass), is targeted at
// the component it animates and linked to its object, so it dies with it. Durations in
// seconds, angles in degrees.
namespace tween {

using ui::Color;
using ui::Vector2;

Tween To(std::function<float()> getter, std::function<void(float)> setter, float end,
         float duration);
Tween To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end,
         float duration);
Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color end,
         float duration);
// A number from `from` to `to`, handed to `onValue` at every step.
Tween DoValue(float from, float to, float duration, std::function<void(float)> onValue);

Tween DoAnchorPos(ui::RectTransform& rect, Vector2 end, float duration);
Tween DoAnchorPosX(ui::RectTransform& rect, float end, float duration);
Tween DoAnchorPosY(ui::RectTransform& rect, float end, float duration);
Tween DoLocalMove(ui::RectTransform& rect, Vector2 end, float duration);
// To a world (screen) position; the parent's transform is read at every step.
Tween DoMove(ui::RectTransform& rect, Vector2 worldEnd, float duration);
Tween DoSizeDelta(ui::RectTransform& rect, Vector2 end, float duration);
Tween DoScale(ui::RectTransform& rect, Vector2 end, float duration);
Tween DoScale(ui::RectTransform& rect, float end, float duration);
Tween DoRotate(ui::RectTransform& rect, float endAngle, float duration,
               RotateMode mode = RotateMode::Fast);
Tween DoLocalRotate(ui::RectTransform& rect, float endAngle, float duration,
                    RotateMode mode = RotateMode::Fast);

Tween DoFade(ui::Graphic& graphic, float endAlpha, float duration);
Tween DoFade(ui::CanvasGroup& group, float endAlpha, float duration);
Tween DoColor(ui::Graphic& graphic, Color end, float duration);
Tween DoFillAmount(ui::Image& image, float end, float duration);

// Out and back `vibrato` times per second, shrinking to nothing; `elasticity` (0..1) is how
// far each swing goes back past the start. Ends exactly at the start.
Tween DoPunchAnchorPos(ui::RectTransform& rect, Vector2 punch, float duration, int vibrato = 10,
                       float elasticity = 1.0f);
Tween DoPunchScale(ui::RectTransform& rect, Vector2 punch, float duration, int vibrato = 10,
                   float elasticity = 1.0f);
Tween DoPunchRotation(ui::RectTransform& rect, float punch, float duration, int vibrato = 10,
                      float elasticity = 1.0f);
// Random jolts from the engine's seeded random source, each within `randomness` degrees of
// the reverse of the one before; fading out when asked. Ends exactly at the start.
Tween DoShakeAnchorPos(ui::RectTransform& rect, float duration, Vector2 strength, int vibrato = 10,
                       float randomness = 90.0f, bool fadeOut = true);
Tween DoShakeRotation(ui::RectTransform& rect, float duration, float strength, int vibrato = 10,
                      float randomness = 90.0f, bool fadeOut = true);
Tween DoShakeScale(ui::RectTransform& rect, float duration, Vector2 strength, int vibrato = 10,
                   float randomness = 90.0f, bool fadeOut = true);
// Moves to `end` in `numJumps` hops of height `jumpPower`.
Tween DoJumpAnchorPos(ui::RectTransform& rect, Vector2 end, float jumpPower, int numJumps,
                      float duration);

}  // namespace tween
