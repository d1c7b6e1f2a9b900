#include "src/startup/FacebookLoginTask.h"

#include "src/startup/StartupServices.h"

namespace game {

FacebookLoginTask::FacebookLoginTask(std::function<bool()> isLoginReady)
    : m_isLoginReady(isLoginReady ? std::move(isLoginReady)
                                  : StartupServices::IsFacebookLoginReady) {}

bool FacebookLoginTask::OnUpdate() {
  if (!m_isLoginReady())
    return true;
  LogLoginStep("08_Login_Task_Completed");
  return false;
}

}  // namespace game
