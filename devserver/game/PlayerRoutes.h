#pragma once
#include "devserver/game/RouteHandler.h"

namespace devserver::game {

// "/player" and its sub-routes, "/system/info" and "/friend/{uid}".
class PlayerRoutes : public RouteHandler {
 public:
  std::optional<Json> Handle(GameContext& ctx, const RequestView& request) override;
  // The new player of an account, with the balances the tutorial promises.
  static Player CreatePlayer(GameContext& ctx);
  static void SendWelcomeMails(GameContext& ctx, const std::string& uid);

 private:
  static Json Items(GameContext& ctx);
  static Json SystemInfo(GameContext& ctx);
  static Json ChangeNameAndIcon(GameContext& ctx, const RequestView& request);
  static Json LinkSocialAccount(GameContext& ctx);
};

}  // namespace devserver::game
