#pragma once

#include <string>

#include "src/startup/StartupModules.h"
#include "src/startup/TaskState.h"

namespace game {

// Loads the seven data tables; runs again after 3000 ms while any of them fails.
class LoadTableTask : public TaskState {
 public:
  explicit LoadTableTask(StartupModules modules = {}) : m_modules(modules) {}

  // Starts loading every table the game reads into `tables`.
  static void LoadGameTables(DataTableModule& tables);

  int ProgressValue() override;
  std::string StateDescription() override;

 protected:
  void StartTask() override;
  bool OnUpdate() override;
  CompleteStatusType OnComplete() override;

 private:
  StartupModules m_modules;
  std::string m_messageBuilder;
  int m_dotCounter = 0;
};

}  // namespace game
