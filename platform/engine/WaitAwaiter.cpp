/*
 * Registers a suspended coroutine with the scheduler and withdraws it if the awaiter dies first;
 * m_id is nonzero only while that registration may still need removing.
 */
#include "platform/engine/WaitAwaiter.h"

#include "platform/engine/Engine.h"

namespace engine {

WaitAwaiter::WaitAwaiter(WaitKind kind, double ms, std::function<bool()> condition)
    : m_kind(kind), m_ms(ms), m_condition(std::move(condition)) {}

WaitAwaiter::~WaitAwaiter() {
  if (m_id == 0)
    return;
  if (auto* scheduler = Scheduler::Current())
    scheduler->Remove(m_id);
}

bool WaitAwaiter::await_ready() {
  // A condition that already holds avoids suspending; the other kinds always suspend.
  return m_kind == WaitKind::Condition && m_condition && m_condition();
}

void WaitAwaiter::Register(std::coroutine_handle<> handle, PromiseBase* promise) {
  Engine* engine = Engine::TryCurrent();
  if (engine == nullptr) {
    Log::Error("a task waited with no engine running; it will never resume");
    return;
  }
  const Time& time = engine->GetTime();
  Scheduler::Wait wait{};
  wait.kind = m_kind;
  wait.handle = handle;
  wait.promise = promise;
  wait.registeredFrame = time.FrameCount();
  // The scheduler keeps only a pointer to the condition, so the awaiter must outlive the wait; its
  // destructor removes the entry.
  wait.condition = m_condition ? &m_condition : nullptr;
  if (m_kind == WaitKind::GameDelay)
    wait.dueMs = time.GameMs() + m_ms;
  if (m_kind == WaitKind::RealtimeDelay)
    wait.dueMs = time.UnscaledMs() + m_ms;
  m_id = engine->GetScheduler().Add(wait);
}

}  // namespace engine
