/*
 * Drives one start-up step: RunState starts the work, Status polls OnUpdate once per frame until
 * it returns false or m_forceStop is set, and CompleteState passes on the step's answer.
 */
#include "src/startup/TaskState.h"

#include "platform/engine/WaitAwaiter.h"
#include "src/framework/Enums.h"
#include "src/framework/Extension.h"
#include "src/startup/FirebaseManager.h"

namespace game {

void TaskState::RunState() {
  StartTask();
}

engine::Task<> TaskState::Status() {
  while (OnUpdate() && !m_forceStop)
    co_await engine::NextFrame();
}

CompleteStatusType TaskState::CompleteState() {
  return OnComplete();
}

void TaskState::LogLoginStep(const std::string& value) {
  FirebaseManager::LogABEvent("open_game", "login_step", value, Enums::ABTestingType::Login);
}

std::string TaskState::DescriptionWithDots(std::string& messageBuilder, int& dotCounter,
                                           std::string_view textKey) {
  if (++dotCounter > MAX_DOT_COUNTER)
    dotCounter = 1;
  // 60 / 3 gives 20 calls per dot; rounding up maps counts 1 to 20 to one dot, 21 to 40 to two and
  // 41 to 60 to three.
  const int perDot = MAX_DOT_COUNTER / MAX_DOT;
  const int dots = (dotCounter + perDot - 1) / perDot;
  messageBuilder.clear();
  if (!textKey.empty())
    messageBuilder += Extension::Translate(textKey);
  messageBuilder.append(static_cast<size_t>(dots), '.');
  return messageBuilder;
}

}  // namespace game
