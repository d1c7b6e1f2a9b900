/*
 * Requests the server's system parameters and keeps the loading step open until an answer arrives,
 * good or bad. StartTask subscribes first and sends the request second, so the answer cannot come
 * before its handler is in place. The handler clears the flag that OnUpdate polls.
 */
#include "src/startup/GetSystemInfoTask.h"

#include "platform/engine/Log.h"
#include "src/city/CityTablesCheck.h"
#include "src/framework/BoolArgs.h"
#include "src/framework/DataTableModule.h"
#include "src/framework/EventModule.h"
#include "src/framework/GameUtility.h"
#include "src/network/GameDataModule.h"

namespace game {

void GetSystemInfoTask::StartTask() {
  m_modules = m_modules.Resolved();
  if (!m_modules.events || !m_modules.gameData) {
    engine::Log::Error("[GetSystemInfoTask] the game-data modules are missing");
    m_taskRunning = false;
    return;
  }
  // Set before the request, so an answer delivered during the call can still clear it.
  m_taskRunning = true;
  auto self = WeakSelf<GetSystemInfoTask>();
  m_modules.events->Subscribe(EventType::OnReceiveSystemInfo,
                              EventModule::EventHandle::FromFunction([self](const EventArgs& args) {
                                if (auto step = self.lock())
                                  step->OnReceivedSystemInfo(args);
                              }),
                              true);
  m_modules.gameData->RequestSystemInfo(false);
}

void GetSystemInfoTask::OnReceivedSystemInfo(const EventArgs& args) {
  // Cleared ahead of the checks below, so a failed answer ends the step as well.
  m_taskRunning = false;
  const auto* received = dynamic_cast<const BoolArgs*>(&args);
  if (received == nullptr || !received->Value() || m_modules.dataTable == nullptr)
    return;
  // The number of cities arrives only now, after the tables.
  CityTablesCheck::CheckCityLevels(
      *m_modules.dataTable, GameUtility::FetchSystemParam(Enums::SystemParam::HighestCityLevel));
}

}  // namespace game
