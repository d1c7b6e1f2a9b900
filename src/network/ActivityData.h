#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "src/network/NetworkErrorMessage.h"
#include "src/network/schemas/ActivityGameType.h"
#include "src/network/schemas/ActivitySchema.h"

namespace game {

class GameDataContext;

// The timed events that run now, by kind, each kind's list sorted by start. An event stays
// current until its claim period ends on the device clock. Counts the player's slot spins
// toward each wheel event's every-N-spins free draw.
class ActivityData {
 public:
  using Activity = std::shared_ptr<ActivitySchema>;
  using ActivityList = std::vector<Activity>;
  // Kinds in the order their first event appeared in the last answer.
  using ActivityMap = std::vector<std::pair<ActivityGameType, ActivityList>>;

  explicit ActivityData(GameDataContext& context) : m_context(context) {}

  void RequestCurrentActivity();
  const ActivityMap& CurrentActivities() const { return m_currentActivities; }

  // These drop the kind's expired events first.
  int32_t GetCertainActivityCount(ActivityGameType type);
  int32_t GetAllActivityCount();
  Activity GetCertainActivityFromIndexAndType(ActivityGameType type, int32_t index);
  Activity GetCertainActivityFromId(ActivityGameType type, int32_t activityId);
  // These do not: callers ask GetAllActivityCount first.
  ActivityGameType GetCertainTypeFromIndex(int32_t index) const;
  Activity GetCertainActivityFromIndex(int32_t index) const;

  void IncreaseSpinCountForRoulette();
  // The same list object every call, emptied and refilled: copy it before waiting.
  const std::vector<int32_t>& CheckRouletteActivitiesReachedRequestCondition();
  // 0 when the event is not a current wheel event or has no every-N-spins condition.
  int32_t GetSpinCountLeftForNextFreeDraw(int32_t activityId);

  // The every-N-spins condition of the event's first game; 0 when it has none.
  static int32_t EverySpinCount(const ActivitySchema& activity);

 private:
  void OnRequestedActivities(std::optional<std::vector<ActivitySchema>> activities,
                             NetworkErrorMessage message);
  ActivityList* ListOf(ActivityGameType type);
  void DropExpired(ActivityList& list) const;

  GameDataContext& m_context;
  ActivityMap m_currentActivities;
  std::vector<int32_t> m_activityIds;
};

}  // namespace game
