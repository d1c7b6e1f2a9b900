#pragma once

#include <cstdint>

namespace game {

// The app-wide bus events. 9 to 25 announce server data (24 is raised by the daily
// reward message's button).
enum class EventType : int32_t {
  OpenedFirstPopup = 0,
  ClosedAllPopups = 1,
  OpenedAlert = 2,
  CloseAlert = 3,
  OpenedNameChange = 4,
  Tutorial = 5,
  OpenedRevengeList = 6,
  CloseRevengeList = 7,
  OnSpin = 8,
  OnReceivedInvitation = 9,
  OnReceivedMyInvitation = 10,
  OnReceiveRecommend = 11,
  OnReceiveFriendRanking = 12,
  OnReceiveAllRanking = 13,
  OnReceivedActivities = 14,
  OnReceivedLeaderboard = 15,
  OnReceiveRouletteGames = 16,
  OnClaimRankRewards = 17,
  OnReceiveScratchLotteryGames = 18,
  OnReceiveScratchLotterySpinResult = 19,
  OnReceiveRouletteSpinResult = 20,
  OnReceiveAchievements = 21,
  OnReceiveItems = 22,
  OnReceivedMails = 23,
  OnTakeDailyRewards = 24,
  OnReceiveSystemInfo = 25,
};

inline constexpr int32_t kEventTypeCount = 26;

}  // namespace game
