/*
 * Polls the injected ready check on each update and logs the step once it passes.
 */
#include "src/startup/LoginTask.h"

#include <utility>

namespace game {

LoginTask::LoginTask(std::function<bool()> isLoginReady)
    : m_isLoginReady(std::move(isLoginReady)) {}

bool LoginTask::OnUpdate() {
  if (!m_isLoginReady())
    return true;
  LogLoginStep("08_Login_Task_Completed");
  return false;
}

}  // namespace game
