/*
 * Declares the social route group. It has no fields: what each handler needs comes in through the
 * context and the request, so nothing is kept between requests.
 */
#pragma once
#include "devserver/game/RouteHandler.h"

namespace devserver::game {

// Friends, invitations, recommendations, rankings and the name search.
class SocialRoutes : public RouteHandler {
 public:
  std::optional<Json> Handle(GameContext& ctx, const RequestView& request) override;

 private:
  static Json PlayerList(GameContext& ctx, const std::vector<std::string>& uids);
  // Takes the players by value because it moves them into its sorted list.
  static Json Ranking(GameContext& ctx, std::vector<Player> players);
  static Json Invite(GameContext& ctx, const RequestView& request);
  static Json Confirm(GameContext& ctx, const RequestView& request);
  static Json Recommend(GameContext& ctx);
  static Json Search(GameContext& ctx, const RequestView& request);
};

}  // namespace devserver::game
