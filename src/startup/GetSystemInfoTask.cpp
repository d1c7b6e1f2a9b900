#include "src/startup/GetSystemInfoTask.h"

#include "platform/engine/Log.h"
#include "src/framework/EventModule.h"
#include "src/network/GameDataModule.h"

namespace game {

void GetSystemInfoTask::StartTask() {
  m_modules = m_modules.Resolved();
  if (!m_modules.events || !m_modules.gameData) {
    engine::Log::Error("[GetSystemInfoTask] the game-data modules are missing");
    m_taskRunning = false;
    return;
  }
  m_taskRunning = true;
  auto self = WeakSelf<GetSystemInfoTask>();
  m_modules.events->Subscribe(EventType::OnReceiveSystemInfo,
                              EventModule::EventHandle::FromFunction([self](const EventArgs&) {
                                if (auto step = self.lock())
                                  step->m_taskRunning = false;
                              }),
                              true);
  m_modules.gameData->RequestSystemInfo(false);
}

}  // namespace game
