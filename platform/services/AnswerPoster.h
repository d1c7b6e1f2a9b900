#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "platform/engine/MainThreadQueue.h"
#include "platform/engine/Owner.h"
#include "platform/services/Completion.h"

namespace services {

// How a worker hands results to the main thread: it posts a closure that runs only while the
// client that asked is still alive. Copies go to the worker; the client keeps the Lifetime,
// and since clients are destroyed on the main thread, a posted closure that finds its owner
// alive may use the client.
class AnswerPoster {
 public:
  AnswerPoster(engine::MainThreadQueue& queue, const engine::Owner& client)
      : m_queue(&queue), m_client(client) {}

  void Run(std::function<void()> onMain) const { m_queue->Post(m_client.Bind(std::move(onMain))); }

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
  engine::Owner m_client;
};

}  // namespace services
