#pragma once
#include "devserver/game/DailyStore.h"
#include "devserver/game/RouteHandler.h"

namespace devserver::game {

// Daily log-in: one sign per UTC day through a cycle of days, and milestone gifts.
class DailyRoutes : public RouteHandler {
 public:
  std::optional<Json> Handle(GameContext& ctx, const RequestView& request) override;

 private:
  static DailyState Current(GameContext& ctx, const std::string& uid);
  static Json Info(GameContext& ctx, const DailyState& state);
  static Json Sign(GameContext& ctx);
  static Json TakeTarget(GameContext& ctx, const RequestView& request);
};

}  // namespace devserver::game
