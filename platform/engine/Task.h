#pragma once

#include <cassert>
#include <coroutine>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Owner.h"
#include "platform/engine/Scheduler.h"

namespace engine {

template <typename T>
class Task;

namespace detail {

template <typename T>
struct TaskPromise;

void ReportForgottenFailure(std::exception_ptr error);

// Resumes the awaiting parent, or for a forgotten task frees the frame.
struct FinalAwaiter {
  bool await_ready() const noexcept { return false; }
  template <typename Promise>
  std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> handle) noexcept {
    auto& promise = handle.promise();
    if (promise.continuation) {
      // The parent may have been cancelled or lost its owner during this task's last step.
      if (promise.parent != nullptr && !promise.parent->ChainAlive())
        return std::noop_coroutine();
      return promise.continuation;
    }
    if (promise.detached) {
      if (promise.error)
        ReportForgottenFailure(promise.error);
      if (auto* scheduler = Scheduler::Current())
        scheduler->Release(&promise);
      handle.destroy();
    }
    return std::noop_coroutine();
  }
  void await_resume() const noexcept {}
};

struct TaskPromiseCommon : PromiseBase {
  std::coroutine_handle<> continuation;
  std::exception_ptr error;
  bool* frameGone = nullptr;  // the awaiter's flag, set when this frame is destroyed under it

  ~TaskPromiseCommon() {
    if (frameGone != nullptr)
      *frameGone = true;
  }

  std::suspend_never initial_suspend() noexcept { return {}; }
  FinalAwaiter final_suspend() noexcept { return {}; }
  void unhandled_exception() noexcept { error = std::current_exception(); }
};

template <typename T>
struct TaskPromise : TaskPromiseCommon {
  std::optional<T> value;
  Task<T> get_return_object() noexcept;
  template <typename U>
  void return_value(U&& result) {
    value.emplace(std::forward<U>(result));
  }
};

template <>
struct TaskPromise<void> : TaskPromiseCommon {
  Task<void> get_return_object() noexcept;
  void return_void() noexcept {}
};

// Registers the awaiting coroutine's promise (when it is a task) with a wait.
template <typename Promise>
PromiseBase* PromiseOf(std::coroutine_handle<Promise> handle) {
  if constexpr (std::is_base_of_v<PromiseBase, Promise>) {
    return &handle.promise();
  } else {
    return nullptr;
  }
}

}  // namespace detail

// A move-only coroutine that starts at once and runs to its first wait. The
// awaiting parent gets its result or its exception. Destroying an unfinished task
// cancels it: its frame and its pending waits go away, nothing resumes it.
template <typename T = void>
class [[nodiscard]] Task {
 public:
  using promise_type = detail::TaskPromise<T>;
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  explicit Task(Handle handle) : m_handle(handle) {}
  Task(Task&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
  Task& operator=(Task&& other) noexcept {
    if (this != &other) {
      DestroyFrame();
      m_handle = std::exchange(other.m_handle, {});
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() { DestroyFrame(); }

  bool IsValid() const { return static_cast<bool>(m_handle); }
  bool IsDone() const { return m_handle && m_handle.done(); }
  bool HasFailed() const { return IsDone() && m_handle.promise().error != nullptr; }
  bool IsCancelled() const { return m_handle && m_handle.promise().cancelled; }
  std::exception_ptr Exception() const { return IsDone() ? m_handle.promise().error : nullptr; }

  // The result of a finished task; rethrows its exception.
  decltype(auto) Result() const {
    assert(IsDone());
    auto& promise = m_handle.promise();
    if (promise.error)
      std::rethrow_exception(promise.error);
    if constexpr (!std::is_void_v<T>)
      return (*promise.value);
  }

  // Ties the task to an owner (an object or a Lifetime): once it is gone the task never
  // resumes.
  Task& BindTo(const Owner& owner) & {
    Bind(owner);
    return *this;
  }
  Task&& BindTo(const Owner& owner) && {
    Bind(owner);
    return std::move(*this);
  }

  // Stops the task at its current wait; it never resumes. The frame is freed when the
  // task object goes (or, for a forgotten task, at the end of the frame).
  void Cancel() {
    if (m_handle && !m_handle.done())
      m_handle.promise().cancelled = true;
  }

  // Fire and forget: the scheduler keeps the task until it ends; an exception is logged.
  void Forget() && {
    if (!m_handle)
      return;
    auto handle = std::exchange(m_handle, {});
    auto& promise = handle.promise();
    if (handle.done()) {
      if (promise.error)
        detail::ReportForgottenFailure(promise.error);
      handle.destroy();
      return;
    }
    promise.detached = true;
    if (auto* scheduler = Scheduler::Current()) {
      scheduler->Adopt(&promise, handle);
    } else {
      Log::Error("task forgotten with no engine running; it can never resume");
      handle.destroy();
    }
  }
  void Forget(const Owner& owner) && {
    Bind(owner);
    std::move(*this).Forget();
  }

  class Awaiter {
   public:
    explicit Awaiter(Handle handle) : m_handle(handle) {}
    Awaiter(const Awaiter&) = delete;
    Awaiter& operator=(const Awaiter&) = delete;
    ~Awaiter() {
      // The awaiting frame died before the child finished: unhook it from the child,
      // unless the child's frame is already gone.
      if (!m_suspended || m_childGone || !m_handle)
        return;
      auto& promise = m_handle.promise();
      promise.frameGone = nullptr;
      if (!m_handle.done()) {
        promise.continuation = {};
        promise.parent = nullptr;
      }
    }
    bool await_ready() const noexcept { return !m_handle || m_handle.done(); }
    template <typename Promise>
    void await_suspend(std::coroutine_handle<Promise> awaiting) noexcept {
      assert(!m_handle.promise().continuation && "a task can be awaited once");
      m_handle.promise().continuation = awaiting;
      m_handle.promise().parent = detail::PromiseOf(awaiting);
      m_handle.promise().frameGone = &m_childGone;
      m_suspended = true;
    }
    T await_resume() {
      m_suspended = false;
      if (!m_handle)
        throw std::logic_error("awaited an empty task");
      auto& promise = m_handle.promise();
      promise.continuation = {};
      promise.parent = nullptr;
      promise.frameGone = nullptr;
      if (promise.error)
        std::rethrow_exception(promise.error);
      if constexpr (!std::is_void_v<T>)
        return std::move(*promise.value);
    }

   private:
    Handle m_handle;
    bool m_suspended = false;
    bool m_childGone = false;
  };

  Awaiter operator co_await() const& noexcept { return Awaiter(m_handle); }
  Awaiter operator co_await() const&& noexcept { return Awaiter(m_handle); }

 private:
  void Bind(const Owner& owner) {
    if (!m_handle)
      return;
    m_handle.promise().owner = owner.Life();
    m_handle.promise().hasOwner = true;
  }
  void DestroyFrame() {
    if (m_handle) {
      m_handle.destroy();
      m_handle = {};
    }
  }

  Handle m_handle;
};

namespace detail {

template <typename T>
Task<T> TaskPromise<T>::get_return_object() noexcept {
  return Task<T>(std::coroutine_handle<TaskPromise<T>>::from_promise(*this));
}

inline Task<void> TaskPromise<void>::get_return_object() noexcept {
  return Task<void>(std::coroutine_handle<TaskPromise<void>>::from_promise(*this));
}

}  // namespace detail

}  // namespace engine
