/*
 * Asks for the current activities, then fetches the roulette games of each wheel activity, one
 * after another. The activities event leads to OnReceivedActivities, which either ends the step or
 * starts the RequestWheels coroutine. The coroutine and the event callbacks share
 * m_requestingRouletteGames to tell when the next request may go out.
 */
#include "src/startup/GetActivityTask.h"

#include "platform/engine/Log.h"
#include "platform/engine/WaitAwaiter.h"
#include "src/framework/BoolArgs.h"
#include "src/framework/EventModule.h"
#include "src/network/GameDataModule.h"

namespace game {

void GetActivityTask::StartTask() {
  m_modules = m_modules.Resolved();
  if (!m_modules.events || !m_modules.gameData) {
    engine::Log::Error("[GetActivityTask] the game-data modules are missing");
    m_taskRunning = false;
    return;
  }
  m_taskRunning = true;
  auto self = WeakSelf<GetActivityTask>();
  m_modules.events->Subscribe(EventType::OnReceivedActivities,
                              EventModule::EventHandle::FromFunction([self](const EventArgs& args) {
                                if (auto step = self.lock())
                                  step->OnReceivedActivities(args);
                              }),
                              true);
  m_modules.gameData->RequestCurrentActivity();
}

void GetActivityTask::OnReceivedActivities(const EventArgs& args) {
  const auto* flag = dynamic_cast<const BoolArgs*>(&args);
  // An event of another argument type is treated like a reported failure: the step ends without
  // wheels.
  if (!flag || !flag->Value()) {
    m_taskRunning = false;
    return;
  }
  const int32_t count = m_modules.gameData->GetCertainActivityCount(ActivityGameType::wheel);
  if (count <= 0) {
    m_taskRunning = false;
    return;
  }
  RequestWheels(WeakSelf<GetActivityTask>(), count).Forget();
}

engine::Task<> GetActivityTask::RequestWheels(std::weak_ptr<GetActivityTask> self, int32_t count) {
  // Also true when the step is gone or force-stopped, so the wait below cannot hang on an answer
  // nobody will handle.
  const auto answered = [self] {
    auto step = self.lock();
    return !step || step->IsForceStopped() || !step->m_requestingRouletteGames;
  };
  for (int32_t i = 0; i < count; ++i) {
    {
      // The strong reference lives only in this block; held across the wait, it would keep the
      // step alive.
      auto step = self.lock();
      if (!step || step->IsForceStopped())
        co_return;
      // An event that expired since the count is skipped.
      auto activity =
          step->m_modules.gameData->GetCertainActivityFromIndexAndType(ActivityGameType::wheel, i);
      if (!activity)
        continue;
      // Raised before the request, so an answer delivered inside the call is not overwritten.
      step->m_requestingRouletteGames = true;
      step->m_modules.events->Subscribe(
          EventType::OnReceiveRouletteGames,
          EventModule::EventHandle::FromFunction([self](const EventArgs&) {
            if (auto waiting = self.lock())
              waiting->m_requestingRouletteGames = false;
          }),
          true);
      step->m_modules.gameData->RequestRouletteGames(activity->id);
    }
    co_await engine::WaitUntil(answered);
  }
  if (auto step = self.lock())
    step->m_taskRunning = false;
}

}  // namespace game
