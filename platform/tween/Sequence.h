#pragma once

#include <functional>

#include "platform/tween/SequenceCore.h"
#include "platform/tween/Tween.h"

namespace tween {

// A handle to a timeline: Append places a tween after everything so far, Join beside the
// last one placed, Insert at a time; intervals and callbacks likewise. Build it in the
// frame it is created; it plays from the next tween pass.
class Sequence : public Tween {
 public:
  static Sequence Create();

  Sequence& Append(const Tween& tween);
  Sequence& Join(const Tween& tween);
  Sequence& Insert(float atSeconds, const Tween& tween);
  Sequence& Prepend(const Tween& tween);
  Sequence& AppendInterval(float seconds);
  Sequence& PrependInterval(float seconds);
  // Bare callbacks or `{owner, callback}`, skipped once the owner is gone.
  Sequence& AppendCallback(TweenCore::Callback callback);
  Sequence& InsertCallback(float atSeconds, TweenCore::Callback callback);
  Sequence& PrependCallback(TweenCore::Callback callback);

 private:
  explicit Sequence(std::shared_ptr<SequenceCore> core);
  SequenceCore* Timeline() const { return static_cast<SequenceCore*>(m_core.get()); }
};

}  // namespace tween
