/*
 * Holds the current wheel and scratch-lottery activities, grouped by game type and sorted by start
 * time within each group. A network answer rebuilds the groups and raises OnReceivedActivities;
 * later queries read them by type, id or a flat index that runs across the groups. The non-const
 * queries first drop activities whose reward period has ended, while the flat-index lookups are
 * const and leave the lists as they are. Spin counts are kept on the shared activity objects
 * themselves.
 */
#include "src/network/ActivityData.h"

#include <algorithm>

#include "src/network/GameDataContext.h"

namespace game {

void ActivityData::RequestCurrentActivity() {
  m_context.Network().RequestCurrentActivities(m_context.Answer<std::vector<ActivitySchema>>(
      [this](auto activities, NetworkErrorMessage message) {
        OnRequestedActivities(std::move(activities), message);
      }));
}

void ActivityData::OnRequestedActivities(std::optional<std::vector<ActivitySchema>> activities,
                                         NetworkErrorMessage message) {
  // Cleared before the answer is checked, so a failed request leaves no activities rather than the
  // old ones.
  m_currentActivities.clear();
  if (message != NetworkErrorMessage::Success || !activities) {
    m_context.Raise(EventType::OnReceivedActivities, false);
    return;
  }
  for (ActivitySchema& activity : *activities) {
    // The first game decides the group, so an activity without games cannot be placed and is
    // skipped.
    if (activity.games.empty())
      continue;
    const ActivityGameType kind = activity.games.front().play;
    if (kind != ActivityGameType::wheel && kind != ActivityGameType::scratchLottery)
      continue;
    // Looked up again for each activity, so no list pointer is kept across an emplace_back that
    // could move the groups.
    ActivityList* list = ListOf(kind);
    if (!list) {
      m_currentActivities.emplace_back(kind, ActivityList{});
      list = &m_currentActivities.back().second;
    }
    list->push_back(std::make_shared<ActivitySchema>(std::move(activity)));
  }
  for (auto& [kind, list] : m_currentActivities) {
    // A stable sort keeps activities with the same start in the order they were received.
    std::stable_sort(list.begin(), list.end(),
                     [](const Activity& a, const Activity& b) { return a->startAt < b->startAt; });
  }
  m_context.Raise(EventType::OnReceivedActivities, true);
}

ActivityData::ActivityList* ActivityData::ListOf(ActivityGameType type) {
  for (auto& [kind, list] : m_currentActivities) {
    if (kind == type)
      return &list;
  }
  return nullptr;
}

void ActivityData::DropExpired(ActivityList& list) const {
  const int64_t now = GameDataContext::DeviceNowMs();
  // The end is exclusive: an activity whose rewardEndAt equals the current time is already
  // dropped. Holders of its shared pointer keep the object alive.
  std::erase_if(list, [now](const Activity& activity) { return activity->rewardEndAt <= now; });
}

int32_t ActivityData::GetCertainActivityCount(ActivityGameType type) {
  ActivityList* list = ListOf(type);
  if (!list)
    return 0;
  DropExpired(*list);
  return static_cast<int32_t>(list->size());
}

int32_t ActivityData::GetAllActivityCount() {
  int32_t count = 0;
  for (auto& [kind, list] : m_currentActivities) {
    DropExpired(list);
    count += static_cast<int32_t>(list.size());
  }
  return count;
}

ActivityData::Activity ActivityData::GetCertainActivityFromIndexAndType(ActivityGameType type,
                                                                        int32_t index) {
  // Counting also removes expired entries, so the index is checked against the same shortened list
  // it then reads. A valid index implies a count above 0, so ListOf cannot return null below.
  const int32_t count = GetCertainActivityCount(type);
  if (index < 0 || index >= count)
    return nullptr;
  return (*ListOf(type))[static_cast<size_t>(index)];
}

ActivityData::Activity ActivityData::GetCertainActivityFromId(ActivityGameType type,
                                                              int32_t activityId) {
  ActivityList* list = ListOf(type);
  if (!list)
    return nullptr;
  DropExpired(*list);
  auto it = std::find_if(list->begin(), list->end(),
                         [activityId](const Activity& a) { return a->id == activityId; });
  return it == list->end() ? nullptr : *it;
}

ActivityGameType ActivityData::GetCertainTypeFromIndex(int32_t index) const {
  if (index < 0)
    return ActivityGameType::none;
  // Walks the groups by subtracting their sizes. With groups of 2 and 3 activities, index 3 leaves
  // 1 after the first group and so falls in the second.
  size_t remaining = static_cast<size_t>(index);
  for (const auto& [kind, list] : m_currentActivities) {
    if (remaining < list.size())
      return kind;
    remaining -= list.size();
  }
  return ActivityGameType::none;
}

ActivityData::Activity ActivityData::GetCertainActivityFromIndex(int32_t index) const {
  if (index < 0)
    return nullptr;
  // Must walk in step with GetCertainTypeFromIndex, so that one index gives a matching type and
  // activity.
  size_t remaining = static_cast<size_t>(index);
  for (const auto& [kind, list] : m_currentActivities) {
    if (remaining < list.size())
      return list[remaining];
    remaining -= list.size();
  }
  return nullptr;
}

void ActivityData::IncreaseSpinCountForRoulette() {
  ActivityList* wheels = ListOf(ActivityGameType::wheel);
  if (!wheels)
    return;
  for (const Activity& activity : *wheels)
    ++activity->spinCount;
}

int32_t ActivityData::EverySpinCount(const ActivitySchema& activity) {
  // A missing game or condition reads as 0, which both callers test before using it as a divisor.
  if (activity.games.empty() || !activity.games.front().condition)
    return 0;
  return activity.games.front().condition->everySpinCount;
}

const std::vector<int32_t>& ActivityData::CheckRouletteActivitiesReachedRequestCondition() {
  // The result is a reference to this member, so the next call overwrites what an earlier caller
  // still refers to.
  m_activityIds.clear();
  ActivityList* wheels = ListOf(ActivityGameType::wheel);
  if (!wheels)
    return m_activityIds;
  for (const Activity& activity : *wheels) {
    // With a condition of 5, the id is reported at 5 and 10 spins; 0 spins is excluded separately
    // because 0 % 5 is also 0.
    const int32_t every = EverySpinCount(*activity);
    // A condition of 0 is "never", not a division.
    if (activity->spinCount > 0 && every != 0 && activity->spinCount % every == 0)
      m_activityIds.push_back(activity->id);
  }
  return m_activityIds;
}

int32_t ActivityData::GetSpinCountLeftForNextFreeDraw(int32_t activityId) {
  Activity activity = GetCertainActivityFromId(ActivityGameType::wheel, activityId);
  if (!activity)
    return 0;
  const int32_t every = EverySpinCount(*activity);
  if (every == 0)
    return 0;
  // With a condition of 5, 7 spins leave 5 - 2 = 3. At exactly 10 the result is a full 5, so 0 is
  // returned only when there is no activity or condition.
  return every - activity->spinCount % every;
}

}  // namespace game
