#include "src/startup/AnonymousLoginTask.h"

#include "src/startup/StartupServices.h"

namespace game {

AnonymousLoginTask::AnonymousLoginTask(std::function<bool()> isLoginReady)
    : m_isLoginReady(isLoginReady ? std::move(isLoginReady)
                                  : StartupServices::IsAnonymousLoginReady) {}

bool AnonymousLoginTask::OnUpdate() {
  if (!m_isLoginReady())
    return true;
  LogLoginStep("08_Login_Task_Completed");
  return false;
}

}  // namespace game
