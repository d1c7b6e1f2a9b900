/*
 * Declares a request handler with one public entry, Handle, and static helpers that receive the
 * GameContext as an argument. The class adds no fields, so it keeps no state between requests.
 */
#pragma once
#include "devserver/game/RouteHandler.h"

namespace devserver::game {

// "/attacklist", "/attack", "/raid" and the battle reports "/battle".
class BattleRoutes : public RouteHandler {
 public:
  std::optional<Json> Handle(GameContext& ctx, const RequestView& request) override;

 private:
  static Json AttackList(GameContext& ctx);
  static Json Attack(GameContext& ctx, const RequestView& request);
  static Json Raid(GameContext& ctx);
  static Json Reports(GameContext& ctx, const RequestView& request);
  static Player MadeUpTarget(GameContext& ctx);
};

}  // namespace devserver::game
