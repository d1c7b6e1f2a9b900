#pragma once

#include <functional>
#include <string>

#include "src/startup/TaskState.h"

namespace game {

// Starts the hosted services and the language file, and waits until the services are
// usable, the remote configuration is applied and the language file is parsed.
class InitTask : public TaskState {
 public:
  struct Readiness {
    std::function<void()> startServices;
    std::function<bool()> isInit;
    std::function<bool()> isFetchData;
    std::function<void()> loadLangFile;
    std::function<bool()> isLangReady;
  };

  // Every absent member is StartupServices' (or I18N's, for the language file).
  explicit InitTask(Readiness readiness = {});

  int ProgressValue() override;
  std::string StateDescription() override;

 protected:
  void StartTask() override;
  bool OnUpdate() override;
  CompleteStatusType OnComplete() override { return CompleteStatusType::Continue; }

 private:
  Readiness m_readiness;
  std::string m_messageBuilder;
  int m_currentProgress = 0;
  int m_dotCounter = 0;
};

}  // namespace game
