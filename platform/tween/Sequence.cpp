/*
 * Turns chained builder calls into edits of one shared timeline. Create makes the core, registers
 * it with the current TweenManager and wraps it; the builders then pass a child's shared core, a
 * callback or an interval to that timeline and return the same handle. Copies of a handle edit the
 * same timeline.
 */
#include "platform/tween/Sequence.h"

#include "platform/tween/TweenManager.h"

namespace tween {

Sequence::Sequence(std::shared_ptr<SequenceCore> core) : Tween(std::move(core)) {}

Sequence Sequence::Create() {
  auto core = std::make_shared<SequenceCore>();
  // Add has to come before the move below, which leaves `core` empty.
  TweenManager::Current().Add(core);
  return Sequence(std::move(core));
}

Sequence& Sequence::Append(const Tween& tween) {
  Timeline()->Append(tween.Shared());
  return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
  Timeline()->Join(tween.Shared());
  return *this;
}

Sequence& Sequence::Insert(float atSeconds, const Tween& tween) {
  Timeline()->Insert(atSeconds, tween.Shared());
  return *this;
}

Sequence& Sequence::Prepend(const Tween& tween) {
  Timeline()->Prepend(tween.Shared());
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  Timeline()->AppendInterval(seconds);
  return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
  Timeline()->PrependInterval(seconds);
  return *this;
}

Sequence& Sequence::AppendCallback(TweenCore::Callback callback) {
  Timeline()->AppendCallback(std::move(callback));
  return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, TweenCore::Callback callback) {
  Timeline()->InsertCallback(atSeconds, std::move(callback));
  return *this;
}

Sequence& Sequence::PrependCallback(TweenCore::Callback callback) {
  Timeline()->PrependCallback(std::move(callback));
  return *this;
}

}  // namespace tween
