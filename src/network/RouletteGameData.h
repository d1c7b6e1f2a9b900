#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "src/network/NetworkErrorMessage.h"
#include "src/network/schemas/ActivityGameInfoSchema.h"
#include "src/network/schemas/ActivitySpinResultSchema.h"
#include "src/network/schemas/RouletteGameSchema.h"
#include "src/social/events/RouletteUIData.h"

namespace game {

class ActivityData;
class GameDataContext;

// The wheels each prize-wheel event offers now, as rows for the wheel screen, and the
// pending wheel results.
class RouletteGameData {
 public:
  using RowList = std::vector<std::shared_ptr<RouletteUIData>>;
  using RowMap = std::map<int32_t, std::shared_ptr<RowList>>;
  using SpinResultMap = std::map<int32_t, std::vector<ActivitySpinResultSchema>>;

  RouletteGameData(GameDataContext& context, ActivityData& activities)
      : m_context(context), m_activities(activities) {}

  // Absent until the first wheel request; element 0 of a list is the next wheel.
  const std::optional<RowMap>& RouletteDatas() const { return _rouletteDatas; }
  void RequestRouletteGames(int32_t activityID);
  void RequestRouletteGameNew(int32_t activityId);
  void ClearRouletteData(int32_t activityID);
  // Some wheel of the event is played without a purchase.
  bool CheckHasFreeSpin(int32_t activityId) const;

  const std::optional<SpinResultMap>& RouletteSpinResults() const { return _rouletteSpinResults; }
  void RequestRouletteSpinResult(int32_t activityID);

 private:
  void PrepareRows(int32_t activityID);
  void OnRequestRouletteGame(std::optional<std::vector<RouletteGameSchema>> games,
                             NetworkErrorMessage message);
  void OnRequestActivityGames(std::optional<std::vector<ActivityGameInfoSchema>> games,
                              NetworkErrorMessage message);
  void StoreRows(std::shared_ptr<RowList> rows);
  int64_t RequestedEventEndSec();
  void OnRequestActivitieSpinResult(std::optional<std::vector<ActivitySpinResultSchema>> results,
                                    NetworkErrorMessage message);

  GameDataContext& m_context;
  ActivityData& m_activities;
  std::optional<RowMap> _rouletteDatas;
  std::optional<SpinResultMap> _rouletteSpinResults;
};

}  // namespace game
