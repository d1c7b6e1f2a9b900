#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <utility>

#include "platform/engine/MainThreadQueue.h"
#include "platform/engine/Owner.h"
#include "platform/services/Completion.h"

namespace services {

// The script of a test double: per kind of call, what the next calls do instead of the
// double's ordinary behaviour (fail, cancel, or wait until the test releases them). Answers are
// posted to the main-thread queue, as the real clients' are, and computed when they run there.
template <class Call>
class FakeScript {
 public:
  explicit FakeScript(engine::MainThreadQueue& mainThread) : m_mainThread(mainThread) {}

  void FailNext(Call call, ServiceError error) {
    m_steps[call].push_back(Step{Step::Kind::Fail, std::move(error)});
  }
  void CancelNext(Call call) { m_steps[call].push_back(Step{Step::Kind::Cancel, {}}); }
  // The next call is held until ReleaseHeld answers it the ordinary way.
  void HoldNext(Call call) { m_steps[call].push_back(Step{Step::Kind::Hold, {}}); }

  size_t HeldCount() const { return m_held.size(); }
  // Posts the oldest held answer; false when none is held.
  bool ReleaseHeld() {
    if (m_held.empty())
      return false;
    auto release = std::move(m_held.front());
    m_held.pop_front();
    release();
    return true;
  }
  // Drops the held answers without calling them (a service that never answers).
  void DropHeld() { m_held.clear(); }

  // Answers `done` with `compute()` unless the script says otherwise, only while `owner`, the
  // double, lives: a double destroyed before its answer runs answers nothing.
  template <class T>
  void Answer(Call call, std::function<Outcome<T>()> compute, Completion<T> done,
              engine::Owner owner) {
    Step step{Step::Kind::Ordinary, {}};
    if (auto found = m_steps.find(call); found != m_steps.end() && !found->second.empty()) {
      step = std::move(found->second.front());
      found->second.pop_front();
    }
    if (step.kind == Step::Kind::Fail) {
      compute = [error = step.error] { return Outcome<T>::Faulted(error); };
    } else if (step.kind == Step::Kind::Cancel) {
      compute = [] { return Outcome<T>::Cancelled(); };
    }
    auto post = [this, compute = std::move(compute), done = std::move(done),
                 owner = std::move(owner)]() mutable {
      m_mainThread.Post(owner.Bind([compute = std::move(compute), done = std::move(done)]() {
        Outcome<T> outcome = compute();
        if (done)
          done(std::move(outcome));
      }));
    };
    if (step.kind == Step::Kind::Hold) {
      m_held.push_back(std::move(post));
    } else {
      post();
    }
  }

 private:
  struct Step {
    enum class Kind { Ordinary, Fail, Cancel, Hold } kind;
    ServiceError error;
  };

  engine::MainThreadQueue& m_mainThread;
  std::map<Call, std::deque<Step>> m_steps;
  std::deque<std::function<void()>> m_held;
};

}  // namespace services
