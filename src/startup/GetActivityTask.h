#pragma once

#include <cstdint>
#include <memory>

#include "platform/engine/Task.h"
#include "src/startup/StartupModules.h"
#include "src/startup/TaskState.h"

namespace game {

class EventArgs;

// Fetches the current timed events, then the wheels of each prize-wheel event, one
// request at a time.
class GetActivityTask : public TaskState {
 public:
  explicit GetActivityTask(StartupModules modules = {}) : m_modules(modules) {}

 protected:
  void StartTask() override;
  bool OnUpdate() override { return m_taskRunning; }
  CompleteStatusType OnComplete() override { return CompleteStatusType::Continue; }

 private:
  void OnReceivedActivities(const EventArgs& args);
  static engine::Task<> RequestWheels(std::weak_ptr<GetActivityTask> self, int32_t count);

  StartupModules m_modules;
  bool m_taskRunning = false;
  bool m_requestingRouletteGames = false;
};

}  // namespace game
