#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "src/network/NetworkErrorMessage.h"
#include "src/network/schemas/AchievementSchema.h"
#include "src/tutorial/AchievementUIData.h"

namespace game {

class GameDataContext;
class ItemData;

// The achievement list, kept until an item that an achievement counts has changed amount.
class AchievementCache {
 public:
  static constexpr int32_t FAKE_ACHIEVEMENT_COUNT = 10;

  AchievementCache(GameDataContext& context, const ItemData& items)
      : m_context(context), m_items(items) {}

  // A new object at every read: pages hold it, not a reference into the model.
  const std::shared_ptr<AchievementUIData>& GetAchievementUIData() const {
    return _achievementUIData;
  }
  void RequestAchievement(bool isForce);

 private:
  bool CountedItemChanged() const;
  void OnRequestAchievement(std::optional<std::vector<AchievementSchema>> achievements,
                            NetworkErrorMessage message);

  GameDataContext& m_context;
  const ItemData& m_items;
  std::shared_ptr<AchievementUIData> _achievementUIData;
  // Only a successful read may answer later requests: a failed one leaves an empty list.
  bool m_hasReadAchievements = false;
};

}  // namespace game
