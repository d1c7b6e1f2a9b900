#pragma once

#include <memory>
#include <vector>

#include "platform/tween/TweenCore.h"

namespace tween {

// A timeline of tweens and callbacks. Children start lazily when the timeline reaches
// them; moving forward they are updated in insertion order, backward (yoyo) in reverse;
// a restarting loop rewinds them. A child's delay moves its place on the timeline.
class SequenceCore final : public TweenCore {
 public:
  SequenceCore() { ease = Ease::Linear; }

  void Insert(float at, std::shared_ptr<TweenCore> child);
  void Append(std::shared_ptr<TweenCore> child) { Insert(duration, std::move(child)); }
  void Join(std::shared_ptr<TweenCore> child) { Insert(m_lastInsert, std::move(child)); }
  void Prepend(std::shared_ptr<TweenCore> child);
  void AppendInterval(float seconds) { duration += std::max(0.0f, seconds); }
  void PrependInterval(float seconds);
  void InsertCallback(float at, Callback callback);
  void AppendCallback(Callback callback) { InsertCallback(duration, std::move(callback)); }
  void PrependCallback(Callback callback);

  size_t ChildCount() const { return m_items.size(); }

 protected:
  void Apply(float fraction, int loop, bool forward) override;
  void OnLoopRestart() override;
  void OnKilled() override;

 private:
  struct Item {
    std::shared_ptr<TweenCore> tween;  // empty for a callback
    Callback callback;
    float start = 0.0f;
    float length = 0.0f;
  };

  bool Adopt(TweenCore& child) const;
  void Shift(float seconds);
  void MoveChild(Item& item, float position);

  std::vector<Item> m_items;
  float m_lastInsert = 0.0f;
  float m_cursor = -1.0f;  // timeline position last applied; -1 before the first
};

}  // namespace tween
