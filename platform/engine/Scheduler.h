#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/engine/Object.h"

namespace engine {

class Time;

// What every task's promise shares: the chain to its awaiting parent and its
// owner, so a wait is never resumed once its task or any task above it was
// cancelled or lost its owner.
struct PromiseBase {
  PromiseBase* parent = nullptr;
  std::weak_ptr<ObjectLife> owner;
  bool hasOwner = false;
  bool cancelled = false;
  bool detached = false;

  bool ChainAlive() const;
};

enum class WaitKind { NextFrame, GameDelay, RealtimeDelay, Condition, EndOfFrame };

// Holds the suspended waits of tasks and resumes them in frame order, and owns
// the tasks that were forgotten (fire and forget) until they finish or die.
class Scheduler {
 public:
  struct Wait {
    WaitKind kind;
    std::coroutine_handle<> handle;
    PromiseBase* promise;  // may be null for a coroutine that is not a task
    int64_t registeredFrame;
    double dueMs;
    const std::function<bool()>* condition;  // owned by the awaiter; true means resume
  };

  Scheduler();
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  static Scheduler* Current();

  uint64_t Add(const Wait& wait);
  void Remove(uint64_t id);
  size_t PendingWaits() const { return m_waits.size(); }

  // Resumes the waits due this frame (all kinds but end-of-frame), in registration order.
  void RunDue(const Time& time);
  void RunEndOfFrame(const Time& time);

  void Adopt(PromiseBase* promise, std::coroutine_handle<> handle);
  void Release(PromiseBase* promise);
  size_t ForgottenCount() const { return m_forgotten.size(); }
  // Destroys forgotten tasks that were cancelled or whose owner died.
  void ReapDead();
  // Destroys every forgotten task (shutdown).
  void DestroyAll();

 private:
  bool IsDue(const Wait& wait, const Time& time) const;
  bool IsDueGuarded(const Wait& wait, const Time& time, uint64_t id);
  void RunPhase(const Time& time, bool endOfFrame);

  uint64_t m_nextId = 1;
  std::map<uint64_t, Wait> m_waits;
  std::vector<uint64_t> m_idBuffer;  // a pass's snapshot, kept between frames
  std::unordered_map<PromiseBase*, std::coroutine_handle<>> m_forgotten;
  Scheduler* m_previous = nullptr;
};

}  // namespace engine
