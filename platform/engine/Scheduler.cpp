/*
 * Keeps suspended coroutines in a map of waits and resumes those that are due, once for the main
 * phase of a frame and once for its end. A resumed task may add, remove or destroy other waits, so
 * a pass works from a snapshot of ids and looks each one up again. Forgotten tasks sit in a second
 * map, which holds their frames until they finish, die or the scheduler goes.
 */
#include "platform/engine/Scheduler.h"

#include <exception>
#include <string>

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace engine {

namespace {
Scheduler* g_current = nullptr;
}

// Walks from this task up through its awaiting parents, so cancelling an outer task also stops the
// wait of a child it awaits. hasOwner separates a task never bound from one whose owner has
// expired.
bool PromiseBase::ChainAlive() const {
  for (const PromiseBase* node = this; node != nullptr; node = node->parent) {
    if (node->cancelled)
      return false;
    if (node->hasOwner) {
      auto life = node->owner.lock();
      if (!life || !life->alive)
        return false;
    }
  }
  return true;
}

Scheduler::Scheduler() : m_previous(g_current) {
  g_current = this;
}

// Frames are destroyed while this scheduler is still current, because the waits inside them
// unregister through Current().
Scheduler::~Scheduler() {
  DestroyAll();
  m_waits.clear();
  if (g_current == this)
    g_current = m_previous;
}

Scheduler* Scheduler::Current() {
  return g_current;
}

// Ids rise from 1, so map order is registration order and 0 stays free to mean "not registered".
uint64_t Scheduler::Add(const Wait& wait) {
  const uint64_t id = m_nextId++;
  m_waits.emplace(id, wait);
  return id;
}

void Scheduler::Remove(uint64_t id) {
  m_waits.erase(id);
}

bool Scheduler::IsDue(const Wait& wait, const Time& time) const {
  // A wait registered in frame 7 is due from frame 8 at the earliest, even with a delay of 0.
  // End-of-frame waits are exempt and can fire in frame 7.
  if (time.FrameCount() <= wait.registeredFrame && wait.kind != WaitKind::EndOfFrame)
    return false;
  switch (wait.kind) {
    case WaitKind::NextFrame:
    case WaitKind::EndOfFrame:
      return true;
    case WaitKind::GameDelay:
      return time.GameMs() >= wait.dueMs;
    case WaitKind::RealtimeDelay:
      return time.UnscaledMs() >= wait.dueMs;
    case WaitKind::Condition:
      return wait.condition == nullptr || (*wait.condition)();
  }
  return false;
}

bool Scheduler::IsDueGuarded(const Wait& wait, const Time& time, uint64_t id) {
  try {
    return IsDue(wait, time);
  } catch (const std::exception& error) {
    Log::Error(std::string("wait condition threw; its task stays suspended: ") + error.what());
  } catch (...) {
    Log::Error("wait condition threw; its task stays suspended");
  }
  m_waits.erase(id);
  return false;
}

void Scheduler::RunDue(const Time& time) {
  RunPhase(time, false);
}

void Scheduler::RunEndOfFrame(const Time& time) {
  RunPhase(time, true);
}

void Scheduler::RunPhase(const Time& time, bool endOfFrame) {
  // Snapshot of ids: waits added while resuming belong to a later pass. A pass nested in a
  // resumed task takes a fresh buffer.
  std::vector<uint64_t> ids = std::move(m_idBuffer);
  ids.clear();
  for (const auto& [id, wait] : m_waits) {
    if ((wait.kind == WaitKind::EndOfFrame) == endOfFrame)
      ids.push_back(id);
  }
  for (uint64_t id : ids) {
    auto it = m_waits.find(id);
    if (it == m_waits.end())
      continue;
    const Wait wait = it->second;
    if (wait.promise != nullptr && !wait.promise->ChainAlive()) {
      // Its task is cancelled or owned by a dead object: never resumed; reaped later.
      m_waits.erase(it);
      continue;
    }
    if (!IsDueGuarded(wait, time, id))
      continue;
    // The condition may have resumed or destroyed something; look the wait up again.
    it = m_waits.find(id);
    if (it == m_waits.end())
      continue;
    // Erased before resuming, so a later pass cannot resume the same handle twice.
    m_waits.erase(it);
    wait.handle.resume();
  }
  ids.clear();
  m_idBuffer = std::move(ids);
}

void Scheduler::Adopt(PromiseBase* promise, std::coroutine_handle<> handle) {
  m_forgotten.emplace(promise, handle);
}

void Scheduler::Release(PromiseBase* promise) {
  m_forgotten.erase(promise);
}

void Scheduler::ReapDead() {
  std::vector<std::coroutine_handle<>> dead;
  for (auto it = m_forgotten.begin(); it != m_forgotten.end();) {
    if (!it->first->ChainAlive()) {
      dead.push_back(it->second);
      it = m_forgotten.erase(it);
    } else {
      ++it;
    }
  }
  // Destroyed only after the loop, since destructors in a frame may change m_forgotten and
  // invalidate its iterator.
  for (auto handle : dead)
    handle.destroy();
}

void Scheduler::DestroyAll() {
  while (!m_forgotten.empty()) {
    auto it = m_forgotten.begin();
    auto handle = it->second;
    m_forgotten.erase(it);
    handle.destroy();
  }
}

}  // namespace engine
