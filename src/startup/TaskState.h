#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "src/framework/State.h"

namespace game {

// A step of the loading and sign-in sequences: it starts its work, is polled once per frame
// while the work goes on, then answers the machine (continue, stop all, or run again).
class TaskState : public State {
 public:
  static constexpr int MAX_DOT_COUNTER = 60;
  static constexpr int MAX_DOT = 3;

  void RunState() override;
  // Polls at once, then once per frame, until the work is over or the step is force-stopped.
  engine::Task<> Status() override;
  CompleteStatusType CompleteState() override;

  bool IsForceStopped() const { return m_forceStop; }

  // One "open_game" funnel step of the start-up road.
  static void LogLoginStep(const std::string& value);

 protected:
  virtual void StartTask() = 0;
  virtual bool OnUpdate() = 0;
  virtual CompleteStatusType OnComplete() = 0;

  // The translated text followed by one to three dots; each call moves the dot cycle on.
  static std::string DescriptionWithDots(std::string& messageBuilder, int& dotCounter,
                                         std::string_view textKey);

  // This step as its own type, for callbacks that must not outlive it.
  template <typename T>
  std::weak_ptr<T> WeakSelf() {
    return std::static_pointer_cast<T>(shared_from_this());
  }
};

}  // namespace game
