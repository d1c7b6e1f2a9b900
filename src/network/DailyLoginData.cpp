/*
 * Keeps the daily log-in record and carries out two claims on it: today's sign and a milestone
 * gift. The claims share one in-flight flag, show the loading cover and pass what the answer
 * brought to OpenRewardMessage. The rewards are announced only when the player presses the button:
 * a listening page then gets the event, and without one the item data is updated directly. A
 * failed claim opens no reward message.
 */
#include "src/network/DailyLoginData.h"

#include <algorithm>

#include "src/framework/DailyLoginRewardArgs.h"
#include "src/framework/Extension.h"
#include "src/network/GameDataContext.h"
#include "src/network/GameDataHost.h"
#include "src/network/ItemData.h"

namespace game {

namespace {
constexpr char kRewardTitle[] = "^text_reward";
}

int32_t DailyLoginData::ClampTargetCount(const DailyLoginSchema& info, int32_t count) {
  int32_t highest = -1;
  for (const TargetBonusSchema& target : info.targetBonus)
    highest = std::max(highest, target.targetCount);
  // With milestones at 7, 14 and 28, a count of 29 becomes 28.
  return Extension::SetInRange(count, 0, highest);
}

void DailyLoginData::SendDailyLogin(bool isBatch) {
  m_context.Network().RequestDailyLoginInfo(
      m_context.Answer<DailyLoginSchema>([this](auto info, NetworkErrorMessage message) {
        OnRequestedDailyLoginInfo(std::move(info), message);
      }),
      isBatch);
}

void DailyLoginData::OnRequestedDailyLoginInfo(std::optional<DailyLoginSchema> info,
                                               NetworkErrorMessage message) {
  // A failed read leaves the earlier record in place.
  if (message != NetworkErrorMessage::Success || !info)
    return;
  info->targetCount = ClampTargetCount(*info, info->targetCount);
  // Each read makes a new object, so a holder of the earlier pointer does not see later changes.
  m_dailyInfo = std::make_shared<DailyLoginSchema>(std::move(*info));
}

void DailyLoginData::SignTodayLogin() {
  if (m_sendingRequest || !m_dailyInfo)
    return;
  // Set before the request goes out, so a second press is refused until the answer handler clears
  // it.
  m_sendingRequest = true;
  m_context.Host().ShowLoading();
  m_context.Network().RequestDailySign(
      m_context.Answer<SignDaySchema>([this](auto sign, NetworkErrorMessage message) {
        OnRequestedSignDay(std::move(sign), message);
      }));
}

void DailyLoginData::OnRequestedSignDay(std::optional<SignDaySchema> sign,
                                        NetworkErrorMessage message) {
  // The cover and the flag are cleared before the result is looked at, so a failed sign can be
  // tried again.
  m_context.Host().CloseLoadingNow();
  m_sendingRequest = false;
  if (message != NetworkErrorMessage::Success || !sign)
    return;
  m_dailyInfo->canSign = false;
  m_dailyInfo->lifeCycleSignCount = sign->lifeCycleSignCount;
  // The count is moved on here by one instead of reading the record again, and it stops at the
  // largest milestone.
  m_dailyInfo->targetCount = ClampTargetCount(*m_dailyInfo, m_dailyInfo->targetCount + 1);
  OpenRewardMessage(true, -1, std::move(sign->exchangedItems), std::move(sign->changeItems));
}

void DailyLoginData::TakeDailyTargetReward(int32_t index) {
  if (m_sendingRequest || !m_dailyInfo)
    return;
  m_lastTookBonusIndex = index;
  // Marked as taken before the answer comes; the answer handler takes the mark back on failure.
  m_dailyInfo->takeTargetIndexs.push_back(index);
  m_sendingRequest = true;
  m_context.Host().ShowLoading();
  m_context.Network().RequestDailyTakeBonus(
      index, m_context.Answer<ClaimTargetBonusSchema>(
                 [this, index](auto claim, NetworkErrorMessage message) {
                   OnRequestDailyTakeBonus(std::move(claim), message, index);
                 }));
}

void DailyLoginData::OnRequestDailyTakeBonus(std::optional<ClaimTargetBonusSchema> claim,
                                             NetworkErrorMessage message, int32_t index) {
  m_context.Host().CloseLoadingNow();
  m_sendingRequest = false;
  if (message != NetworkErrorMessage::Success || !claim) {
    // The gift was not given: it stays claimable rather than showing as taken.
    auto& taken = m_dailyInfo->takeTargetIndexs;
    // The search runs from the end, so the newest mark goes: with 2, 5, 2 and index 2, the list
    // becomes 2, 5. A reverse iterator's base lies one element further on, hence the std::next.
    if (auto it = std::find(taken.rbegin(), taken.rend(), index); it != taken.rend())
      taken.erase(std::next(it).base());
    return;
  }
  OpenRewardMessage(false, m_lastTookBonusIndex, std::move(claim->exchangedItems),
                    std::move(claim->changeItems));
}

void DailyLoginData::OpenRewardMessage(bool isDaily, int32_t lastTookBonusIndex,
                                       std::vector<ItemSchema> exchangedItems,
                                       std::vector<ChangeItemSchema> changeItems) {
  // Copied, not moved, because the message itself takes exchangedItems below. The shared pointers
  // let the button's callback and the event use one set of rewards.
  auto items = std::make_shared<const std::vector<ItemSchema>>(exchangedItems);
  auto changes = std::make_shared<const std::vector<ChangeItemSchema>>(std::move(changeItems));
  // The announcement waits for the player's press, so the page animates what was seen.
  auto onButton = m_context.Guard([this, isDaily, lastTookBonusIndex, items, changes] {
    // The page that animates the reward may have closed under the message; the new amounts
    // are the server's already and must not wait for the next read.
    if (!m_context.HasListeners(EventType::OnTakeDailyRewards)) {
      m_items.UpdateItemAmount(*changes);
      return;
    }
    m_context.Raise(EventType::OnTakeDailyRewards,
                    DailyLoginRewardArgs(isDaily, lastTookBonusIndex, items, changes));
  });
  m_context.Host().OpenRewardMessage(kRewardTitle, std::move(exchangedItems), std::move(onButton));
}

}  // namespace game
