#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "src/network/NetworkErrorMessage.h"
#include "src/network/schemas/ActivityGameInfoSchema.h"
#include "src/network/schemas/ActivitySpinResultSchema.h"
#include "src/network/schemas/ScratchLotteryInfoSchema.h"
#include "src/social/events/ScratchLotteryListData.h"

namespace game {

class ActivityData;
class GameDataContext;

// The scratch cards of each lottery event, answered from the cache for 300 s of server time
// or until the first card becomes playable, whichever comes first; and the pending results.
class ScratchLotteryCache {
 public:
  static constexpr int64_t SCRATCH_LOTTERY_REQUEST_CD_SEC = 300;

  using RowList = std::vector<std::shared_ptr<ScratchLotteryListData>>;
  using InfoList = std::vector<std::shared_ptr<ScratchLotteryInfoSchema>>;
  using SpinResultMap = std::map<int32_t, std::vector<ActivitySpinResultSchema>>;

  ScratchLotteryCache(GameDataContext& context, ActivityData& activities)
      : m_context(context), m_activities(activities) {}

  void RequestScratchLotteryGames(int32_t activityID);
  // Empty when the event has none.
  std::shared_ptr<const RowList> GetScratchLotteryListData(int32_t activityID) const;
  std::shared_ptr<const InfoList> GetScratchLotteryInfo(int32_t activityID) const;
  void ClearScratchLotteryRequestCDTime(int32_t activityID);
  // A card of the event can be played now without a purchase.
  bool CheckHasFreeLottery(int32_t activityID) const;

  const SpinResultMap& GetScratchLotterySpinResult() const { return _scratchLotterySpinResults; }
  void RequestScratchLotterySpinResult(int32_t activityID);

 private:
  bool CacheAnswers(int32_t activityID, int64_t now) const;
  void OnRequestActivityGames(std::optional<std::vector<ActivityGameInfoSchema>> games,
                              NetworkErrorMessage message);
  void OnRequestActivitieSpinResult(std::optional<std::vector<ActivitySpinResultSchema>> results,
                                    NetworkErrorMessage message);

  GameDataContext& m_context;
  ActivityData& m_activities;
  std::map<int32_t, std::shared_ptr<InfoList>> _scratchLotteryInfos;
  std::map<int32_t, std::shared_ptr<RowList>> _scratchLotteryListDatas;
  SpinResultMap _scratchLotterySpinResults;
  std::map<int32_t, int64_t> _nextScratchLotteryRequestTime;
  // No entry: the cache may not answer (an empty card list has no first card to wait for).
  std::map<int32_t, int64_t> _nextScratchLotteryUpdateTime;
};

}  // namespace game
