/*
 * Finds each shared service at the moment it is used: the one given in Services if set, else
 * GameCore's, so a service that GameCore gains later is picked up without rebuilding the context.
 */
#include "src/network/GameDataContext.h"

#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "src/framework/BoolArgs.h"
#include "src/framework/EventModule.h"
#include "src/framework/GameCore.h"
#include "src/framework/GameTime.h"

namespace game {

GameDataContext::GameDataContext(Services services) : m_services(services) {}

// There is no fallback after GameCore: with no network given, GameCore::Network() must already be
// there, because the result is dereferenced at once.
NetworkModule& GameDataContext::Network() const {
  return m_services.network ? *m_services.network : *GameCore::Network();
}

// Without a GameTime the device clock stands in, cut to whole seconds: 1999 ms gives 1.
int64_t GameDataContext::ServerNowSec() const {
  const GameTime* time = m_services.time ? m_services.time : GameCore::Time();
  return time ? time->NowSec() : DeviceNowMs() / 1000;
}

int64_t GameDataContext::DeviceNowMs() {
  if (auto* engine = engine::Engine::TryCurrent())
    return engine->GetClock().UtcNowMs();
  static const engine::SystemClock systemClock;
  return systemClock.UtcNowMs();
}

void GameDataContext::Raise(EventType type, const EventArgs& args) const {
  EventModule* events = m_services.events ? m_services.events : GameCore::Event();
  if (events)
    events->Invoke(type, args);
}

bool GameDataContext::HasListeners(EventType type) const {
  EventModule* events = m_services.events ? m_services.events : GameCore::Event();
  return events != nullptr && events->HandlerCount(type) > 0;
}

void GameDataContext::Raise(EventType type, bool success) const {
  Raise(type, BoolArgs(success));
}

}  // namespace game
