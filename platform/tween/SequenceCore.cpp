/*
 * Plays child tweens and callbacks from a single cursor. Insertion adopts a child, fixes its start
 * and length and stretches `duration` to cover it. Apply turns a fraction of `duration` into a
 * position and moves the children there, while `m_cursor` keeps the last position so that
 * callbacks fire only when crossed.
 */
#include "platform/tween/SequenceCore.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"

namespace tween {

bool SequenceCore::Adopt(TweenCore& child) const {
  if (&child == this || child.m_inSequence || !child.m_active) {
    engine::Log::Warning("a tween can join one sequence once, while it is alive");
    return false;
  }
  child.m_inSequence = true;
  return true;
}

void SequenceCore::Insert(float at, std::shared_ptr<TweenCore> child) {
  if (!child || !Adopt(*child))
    return;
  Item item;
  // The delay becomes part of the start and is then zeroed so that it isn't counted twice: at 1
  // with delay 0.5, the child starts at 1.5. `m_lastInsert` keeps 1, so a joined tween ignores
  // that delay.
  item.start = std::max(0.0f, at) + child->delay;
  child->delay = 0.0f;
  const float full = child->FullDuration();
  // An endless child would make the timeline infinite, so it counts as one pass.
  item.length = std::isinf(full) ? child->duration : full;
  item.tween = std::move(child);
  duration = std::max(duration, item.start + item.length);
  m_lastInsert = std::max(0.0f, at);
  m_items.push_back(std::move(item));
}

void SequenceCore::Shift(float seconds) {
  for (Item& item : m_items)
    item.start += seconds;
  duration += seconds;
}

void SequenceCore::Prepend(std::shared_ptr<TweenCore> child) {
  if (!child)
    return;
  const float full = child->FullDuration();
  // Runs before Insert, which zeroes the delay: delay 0.5 and length 1 push the rest back by 1.5.
  Shift(child->delay + (std::isinf(full) ? child->duration : full));
  Insert(0.0f, std::move(child));
  // Insert may have grown the duration past the shifted end only if the child is longer.
}

void SequenceCore::PrependInterval(float seconds) {
  Shift(std::max(0.0f, seconds));
}

void SequenceCore::InsertCallback(float at, Callback callback) {
  Item item;
  item.callback = std::move(callback);
  item.start = std::max(0.0f, at);
  duration = std::max(duration, item.start);
  m_items.push_back(std::move(item));
}

void SequenceCore::PrependCallback(Callback callback) {
  InsertCallback(0.0f, std::move(callback));
}

void SequenceCore::MoveChild(Item& item, float position) {
  TweenCore& child = *item.tween;
  if (!child.m_active)
    return;
  const float local = std::clamp(position - item.start, 0.0f, item.length);
  // Skips a child already in place; a completed one moves again only when the position falls back
  // inside its length.
  if (child.m_started && (child.m_complete ? local >= item.length : child.m_full == local))
    return;
  child.GotoAndNotify(local);
}

void SequenceCore::Apply(float fraction, int /*loop*/, bool forward) {
  const float position = fraction * duration;
  const float previous = m_cursor;
  if (forward) {
    for (size_t i = 0; i < m_items.size(); ++i) {
      Item& item = m_items[i];
      if (item.callback) {
        // For a start of 2, a step from 1.9 to 2.1 fires and one from 2 to 2.1 does not fire
        // again.
        if (previous < item.start - kTimeEpsilon && item.start <= position + kTimeEpsilon)
          item.callback();
      } else if (position + kTimeEpsilon >= item.start || item.tween->m_started) {
        MoveChild(item, position);
      }
    }
  } else {
    for (size_t i = m_items.size(); i-- > 0;) {
      Item& item = m_items[i];
      if (item.callback) {
        if (position <= item.start + kTimeEpsilon && item.start < previous - kTimeEpsilon)
          item.callback();
      } else if (item.tween->m_started) {
        MoveChild(item, position);
      }
    }
  }
  m_cursor = position;
}

void SequenceCore::OnLoopRestart() {
  // Reverse order lets the earliest child have the last word when several animate one property.
  for (size_t i = m_items.size(); i-- > 0;) {
    Item& item = m_items[i];
    if (item.tween && item.tween->m_started && item.tween->m_active) {
      item.tween->Goto(0.0f);
      item.tween->m_complete = false;
    }
  }
  // Before 0 again, so that a callback at 0 fires in the next loop too.
  m_cursor = -1.0f;
}

void SequenceCore::OnKilled() {
  for (Item& item : m_items) {
    if (item.tween && item.tween->m_active) {
      item.tween->m_active = false;
      if (item.tween->onKill)
        item.tween->onKill();
    }
  }
}

}  // namespace tween
