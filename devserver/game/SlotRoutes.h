#pragma once
#include "devserver/game/RouteHandler.h"

namespace devserver::game {

// "/spin" and "/build": the slot machine and the own city.
class SlotRoutes : public RouteHandler {
 public:
  std::optional<Json> Handle(GameContext& ctx, const RequestView& request) override;

 private:
  static Json Spin(GameContext& ctx, const RequestView& request);
  static Json Build(GameContext& ctx, const RequestView& request);
};

}  // namespace devserver::game
