/*
 * Answers achievement requests from the last successful read while the amounts it counted still
 * match the item data, and otherwise asks the network again. Either way the outcome reaches
 * listeners as an OnReceiveAchievements event, whose flag tells success from failure. The answer
 * is flattened into parallel lists, where one position describes one achievement across the lists.
 */
#include "src/network/AchievementCache.h"

#include <algorithm>

#include "src/network/GameDataContext.h"
#include "src/network/ItemData.h"

namespace game {

bool AchievementCache::CountedItemChanged() const {
  // Without item data or an earlier list there is nothing to compare, which counts as unchanged.
  if (!m_items.ItemDatas() || !_achievementUIData)
    return false;
  return std::any_of(_achievementUIData->NeedItems.begin(), _achievementUIData->NeedItems.end(),
                     [this](const AchievementItemSchema& need) {
                       auto item = m_items.GetItem(need.id);
                       return item && item->amount != need.currentAmount;
                     });
}

void AchievementCache::RequestAchievement(bool isForce) {
  if (!isForce && m_hasReadAchievements && !CountedItemChanged()) {
    // A cached answer raises the event inside this call, before the caller gets control back.
    m_context.Raise(EventType::OnReceiveAchievements, true);
    return;
  }
  _achievementUIData = std::make_shared<AchievementUIData>();
  m_hasReadAchievements = false;
  m_context.Network().RequestAchievement(m_context.Answer<std::vector<AchievementSchema>>(
      [this](auto achievements, NetworkErrorMessage message) {
        OnRequestAchievement(std::move(achievements), message);
      }));
}

void AchievementCache::OnRequestAchievement(
    std::optional<std::vector<AchievementSchema>> achievements, NetworkErrorMessage message) {
  if (message != NetworkErrorMessage::Success || !achievements) {
    m_context.Raise(EventType::OnReceiveAchievements, false);
    return;
  }
  AchievementUIData& data = *_achievementUIData;
  const auto count = static_cast<int32_t>(achievements->size());
  // Three achievements give a Sum of 13 but an Amount of 3.
  data.Sum = count + FAKE_ACHIEVEMENT_COUNT;
  data.Amount = count;
  for (AchievementSchema& a : *achievements) {
    data.ID.push_back(a.id);
    data.Icon.push_back(a.icon);
    data.TitleImage.push_back(a.titleImage);
    data.Name.push_back(a.name);
    // A default entry stands in for a missing requirement, so positions stay aligned with the
    // other lists.
    data.NeedItems.push_back(a.needItem.value_or(AchievementItemSchema{}));
    data.IsCompleted.push_back(a.isCompleted);
    data.IsTakeOut.push_back(a.isTakeOut);
    // Start of this achievement's rewards in the shared ExchangedItems list, or -1 for none.
    // Reward counts of 2, 0 and 1 give 0, -1 and 2.
    data.RewardIndex.push_back(
        a.exchangedItems.empty() ? -1 : static_cast<int32_t>(data.ExchangedItems.size()));
    for (ItemSchema& item : a.exchangedItems)
      data.ExchangedItems.push_back(std::move(item));
  }
  m_hasReadAchievements = true;
  m_context.Raise(EventType::OnReceiveAchievements, true);
}

}  // namespace game
