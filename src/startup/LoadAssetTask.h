#pragma once

#include <string>

#include "src/startup/StartupModules.h"
#include "src/startup/TaskState.h"

namespace game {

// Loads every sound clip; a clip that fails counts as answered.
class LoadAssetTask : public TaskState {
 public:
  explicit LoadAssetTask(StartupModules modules = {}) : m_modules(modules) {}

  std::string StateDescription() override;

 protected:
  void StartTask() override;
  bool OnUpdate() override;
  CompleteStatusType OnComplete() override { return CompleteStatusType::Continue; }

 private:
  StartupModules m_modules;
  std::string m_messageBuilder;
  int m_dotCounter = 0;
};

}  // namespace game
