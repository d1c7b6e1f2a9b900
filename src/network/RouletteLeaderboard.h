#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "src/network/NetworkErrorMessage.h"
#include "src/network/schemas/LeaderboardSchema.h"
#include "src/network/schemas/RankRewards.h"
#include "src/network/schemas/SelfRankSchema.h"
#include "src/network/schemas/TakeRewards.h"
#include "src/social/events/RouletteLeaderboardData.h"

namespace game {

class ActivityData;
class GameDataContext;
class ItemData;

// A prize-wheel event's leaderboard from three batched reads (rows, own rank, reward bands),
// answered from the cache for 600 s of server time; and the claim of the own rank's reward.
class RouletteLeaderboard {
 public:
  static constexpr int64_t ROULETTE_REQUEST_CD_SEC = 600;

  RouletteLeaderboard(GameDataContext& context, ActivityData& activities, ItemData& items)
      : m_context(context), m_activities(activities), m_items(items) {}

  void RequestRouletteLeaderboard(int32_t activityId);
  void ClearRouletteRequestCDTime(int32_t activityID);
  void ClaimRankRewards(int32_t activityId);

  std::shared_ptr<const RouletteLeaderboardData> GetLeaderboard(int32_t activityId) const;
  // The band list of the first band covering the rank, shared by every row of the band.
  std::shared_ptr<const std::vector<ItemSchema>> GetRewardsFromRank(int32_t rank) const;
  static ScoreRule MakeScoreRule(std::vector<LeaderboardPoint> points);

 private:
  void OnLeaderboard(std::optional<LeaderboardSchema> board, NetworkErrorMessage message);
  void OnSelfRank(std::optional<SelfRankSchema> self, NetworkErrorMessage message);
  void OnRankRewards(std::optional<std::vector<RankRewards>> rewards, NetworkErrorMessage message);
  void CountReply(bool received);
  void Ready(RouletteLeaderboardData& data);
  void Fail();
  RouletteLeaderboardData* Requested();
  void OnClaimedRankReward(std::optional<TakeRewards> taken, NetworkErrorMessage message,
                           int32_t activityId);

  GameDataContext& m_context;
  ActivityData& m_activities;
  ItemData& m_items;
  std::map<int32_t, std::shared_ptr<RouletteLeaderboardData>> m_rouletteLeaderboard;
  std::map<int32_t, int64_t> m_leaderboardNextRequestTime;
  int32_t m_requestCount = 0;
  // Any of the three reads failed, or the event was not a current wheel event when asked.
  bool m_requestIncomplete = false;
  std::optional<int32_t> m_inFlightActivityId;
  std::set<int32_t> m_arrived;  // events whose three reads have all arrived at least once
  std::shared_ptr<std::vector<RankRewards>> m_cacheRewardList;
  bool m_claiming = false;
};

}  // namespace game
