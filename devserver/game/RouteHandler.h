#pragma once
#include <optional>

#include "devserver/game/GameContext.h"
#include "devserver/game/Json.h"
#include "devserver/game/RequestView.h"

namespace devserver::game {

// One group of game routes; answers nullopt for a route it does not serve.
class RouteHandler {
 public:
  virtual ~RouteHandler() = default;
  virtual std::optional<Json> Handle(GameContext& ctx, const RequestView& request) = 0;
};

}  // namespace devserver::game
