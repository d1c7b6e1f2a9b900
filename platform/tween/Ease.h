#pragma once

namespace tween {

// The Penner set. Unset takes the manager's default ease (OutQuad unless changed).
enum class Ease {
  Unset,
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InElastic,
  OutElastic,
  InOutElastic,
  InBack,
  OutBack,
  InOutBack,
  InBounce,
  OutBounce,
  InOutBounce,
};

enum class LoopType { Restart, Yoyo, Incremental };

// Fast: the shortest way to the end angle; FastBeyond360: through the whole difference;
// LocalAxisAdd: the end angle is added to the current one.
enum class RotateMode { Fast, FastBeyond360, LocalAxisAdd };

}  // namespace tween
