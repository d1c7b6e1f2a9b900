#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "platform/engine/Owner.h"
#include "src/framework/EventArgs.h"
#include "src/framework/EventType.h"
#include "src/network/NetworkErrorMessage.h"
#include "src/network/NetworkModule.h"

namespace game {

class EventModule;
class GameDataHost;
class GameTime;

// What every part of the game-data model shares: the modules it talks to, the clocks, and the
// two request slots that remember which timed event an answer belongs to (the answers do not
// say it).
class GameDataContext {
 public:
  struct Services {
    NetworkModule* network = nullptr;  // default: GameCore::Network()
    EventModule* events = nullptr;     // default: GameCore::Event()
    GameTime* time = nullptr;          // default: GameCore::Time()
    GameDataHost* host = nullptr;      // required
  };

  explicit GameDataContext(Services services);
  GameDataContext(const GameDataContext&) = delete;
  GameDataContext& operator=(const GameDataContext&) = delete;

  NetworkModule& Network() const;
  GameDataHost& Host() const { return *m_services.host; }

  // Server-corrected Unix seconds (the leaderboard and scratch-card caches).
  int64_t ServerNowSec() const;
  // The device's own UTC clock in Unix ms (event expiry, the starter offer).
  static int64_t DeviceNowMs();

  void Raise(EventType type, const EventArgs& args) const;
  void Raise(EventType type, bool success) const;
  bool HasListeners(EventType type) const;

  // The model's parts capture `this`; what they hand out is bound to the model's lifetime,
  // so an answer or a press arriving after the model is gone is dropped.
  engine::Owner Model() const { return m_lifetime; }
  template <class Reply, class Handler>
  NetworkModule::Retrieve<Reply> Answer(Handler handler) const {
    return {m_lifetime, std::move(handler)};
  }
  template <class Handler>
  auto Guard(Handler handler) const {
    return Model().Bind(std::move(handler));
  }

  // Slot of the wheel rows, the leaderboard and the rank-reward claim.
  int32_t m_requestingActivityId = 0;
  // Slot of the scratch-card games and the pending results.
  int32_t _requestingActivityID = 0;

 private:
  Services m_services;
  engine::Lifetime m_lifetime;
};

}  // namespace game
