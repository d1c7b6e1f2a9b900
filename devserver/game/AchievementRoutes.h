#pragma once
#include "devserver/game/RouteHandler.h"

namespace devserver::game {

// Achievements: progress from the player's counters, each reward exchanged once.
class AchievementRoutes : public RouteHandler {
 public:
  std::optional<Json> Handle(GameContext& ctx, const RequestView& request) override;

 private:
  static Json Describe(GameContext& ctx, const Json& def, const Player& player, bool forExchange);
  static Json Exchange(GameContext& ctx, const std::string& idText);
};

}  // namespace devserver::game
