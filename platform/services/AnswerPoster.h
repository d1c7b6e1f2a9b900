#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "platform/engine/MainThreadQueue.h"
#include "platform/services/Completion.h"

namespace services {

// How a worker hands results to the main thread: it posts a closure that runs only while the
// client that asked is still alive. Copies go to the worker; the client keeps the token, and
// since clients are destroyed on the main thread, a posted closure that finds the token alive
// may use the client.
class AnswerPoster {
 public:
  AnswerPoster(engine::MainThreadQueue& queue, const std::shared_ptr<int>& alive)
      : m_queue(&queue), m_alive(alive) {}

  void Run(std::function<void()> onMain) const {
    m_queue->Post([alive = m_alive, onMain = std::move(onMain)] {
      if (!alive.expired())
        onMain();
    });
  }

  // `apply` runs first (on the main thread, with the outcome), then `done`.
  template <class T>
  void Answer(Completion<T> done, Outcome<T> outcome,
              std::function<void(Outcome<T>&)> apply = {}) const {
    Run([done = std::move(done), outcome = std::move(outcome), apply = std::move(apply)]() mutable {
      if (apply)
        apply(outcome);
      if (done)
        done(std::move(outcome));
    });
  }

 private:
  engine::MainThreadQueue* m_queue;
  std::weak_ptr<int> m_alive;
};

}  // namespace services
