#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "src/network/NetworkErrorMessage.h"
#include "src/network/schemas/ClaimTargetBonusSchema.h"
#include "src/network/schemas/DailyLoginSchema.h"
#include "src/network/schemas/SignDaySchema.h"

namespace game {

class GameDataContext;
class ItemData;

// The daily log-in record: today's sign and the milestone gifts. The rewards reach the
// balances through the daily page, when the player confirms the reward message; with no page
// left to animate them, the model applies them itself at the confirmation.
class DailyLoginData {
 public:
  DailyLoginData(GameDataContext& context, ItemData& items) : m_context(context), m_items(items) {}

  // Absent until the first successful read.
  const std::shared_ptr<DailyLoginSchema>& DailyInfo() const { return m_dailyInfo; }
  void SendDailyLogin(bool isBatch);
  // Both need a record read earlier and refuse while one of them is in flight.
  void SignTodayLogin();
  void TakeDailyTargetReward(int32_t index);

  bool IsSendingRequest() const { return m_sendingRequest; }
  // The milestone count brought into 0 .. the largest milestone (-1 without milestones).
  static int32_t ClampTargetCount(const DailyLoginSchema& info, int32_t count);

 private:
  void OnRequestedDailyLoginInfo(std::optional<DailyLoginSchema> info, NetworkErrorMessage message);
  void OnRequestedSignDay(std::optional<SignDaySchema> sign, NetworkErrorMessage message);
  void OnRequestDailyTakeBonus(std::optional<ClaimTargetBonusSchema> claim,
                               NetworkErrorMessage message, int32_t index);
  void OpenRewardMessage(bool isDaily, int32_t lastTookBonusIndex,
                         std::vector<ItemSchema> exchangedItems,
                         std::vector<ChangeItemSchema> changeItems);

  GameDataContext& m_context;
  ItemData& m_items;
  std::shared_ptr<DailyLoginSchema> m_dailyInfo;
  bool m_sendingRequest = false;
  int32_t m_lastTookBonusIndex = -1;
};

}  // namespace game
