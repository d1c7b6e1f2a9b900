#pragma once
#include "devserver/game/EventStore.h"
#include "devserver/game/RouteHandler.h"

namespace devserver::game {

// Timed events: prize wheels (free and paid), scratch cards with pending results,
// leaderboards and rank rewards.
class EventRoutes : public RouteHandler {
 public:
  std::optional<Json> Handle(GameContext& ctx, const RequestView& request) override;

 private:
  static Json Current(GameContext& ctx);
  static Json WheelGames(GameContext& ctx, const Json& event);
  static Json WheelSpin(GameContext& ctx, const Json& event, int64_t gameId);
  static Json Games(GameContext& ctx, const Json& event);
  static Json SpinResults(GameContext& ctx, const Json& event);
  static Json ScratchPlay(GameContext& ctx, const Json& event, int64_t gameId,
                          const RequestView& request);
  static Json TakeResult(GameContext& ctx, const RequestView& request);
  static Json Leaderboard(GameContext& ctx, const Json& event);
  static Json SelfRank(GameContext& ctx, const Json& event);
  static Json RankRewards(GameContext& ctx, const Json& event);
  static Json ClaimRankReward(GameContext& ctx, const Json& event);

  static Json EventOf(GameContext& ctx, const std::string& idText);
  static const Json& GameOf(const Json& event, int64_t gameId);
  static Json WheelInfo(GameContext& ctx, const Json& game);
  static Json ScratchInfo(GameContext& ctx, const Json& game);
  static Json GameInfo(GameContext& ctx, const Json& event, const Json& game);
  // The one wheel offered now: a free one when earned, else the next paid wheel of the chain.
  static const Json* OfferedWheel(GameContext& ctx, const Json& event,
                                  const EventPlayerState& state);
  static int64_t FreeWheelsLeft(const Json& event, const EventPlayerState& state);
  static std::vector<std::string> ScratchFace(GameContext& ctx, const Json& card, size_t winIndex);
};

}  // namespace devserver::game
