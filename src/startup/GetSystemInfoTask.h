#pragma once

#include "src/framework/EventArgs.h"
#include "src/startup/StartupModules.h"
#include "src/startup/TaskState.h"

namespace game {

// Fetches the server's system parameters; a failed fetch continues with those known.
class GetSystemInfoTask : public TaskState {
 public:
  explicit GetSystemInfoTask(StartupModules modules = {}) : m_modules(modules) {}

 protected:
  void StartTask() override;
  bool OnUpdate() override { return m_taskRunning; }
  CompleteStatusType OnComplete() override { return CompleteStatusType::Continue; }

 private:
  void OnReceivedSystemInfo(const EventArgs& args);

  StartupModules m_modules;
  bool m_taskRunning = false;
};

}  // namespace game
