/*
 * Numbers the dialog pages and maps each number to its name through a table indexed by the enum
 * value. The enum, the count and the table have to change together, since the lookup relies on
 * values that run from 0 without gaps.
 */
#pragma once

#include <cstdint>
#include <string_view>

namespace game {

// Every dialog page belongs to one type; the type's name is also its template's name.
enum class UIPageType : int32_t {
  NotSet = 0,
  BuildListPopup = 1,
  AlertPopup = 2,
  OptionsPopup = 3,
  IAPOptionsPopup = 4,
  NameChangePopup = 5,
  BattleHistoryPopup = 6,
  InvitationPopup = 7,
  ShopPackagePopup = 8,
  RateGivingPopup = 9,
  LoadingUI = 10,
  FriendInvitationListPopup = 11,
  EmailLoginPopup = 12,
  RouletteUI = 13,
  RouletteLeaderboardUI = 14,
  AchievementUI = 15,
  RouletteInfoUI = 16,
  ScratchLotteryListUI = 17,
  ScratchLotteryUI = 18,
  RoulettePopupUI = 19,
  DailyLoginUI = 20,
  MailUI = 21,
  MailInfoUI = 22,
  ScratchLotteryResultPopup = 23,
  ScratchLotteryInfoUI = 24,
};

// One more than the highest value: the last page is 24, so the count is 25.
inline constexpr int32_t kUIPageTypeCount = 25;

// The value's name; empty for a number outside the enumeration.
constexpr std::string_view NameOf(UIPageType type) {
  // Entries must stand in enum order. A surplus name fails to compile, but a missing one only
  // leaves an empty view at the end.
  constexpr std::string_view kNames[kUIPageTypeCount] = {
      "NotSet",
      "BuildListPopup",
      "AlertPopup",
      "OptionsPopup",
      "IAPOptionsPopup",
      "NameChangePopup",
      "BattleHistoryPopup",
      "InvitationPopup",
      "ShopPackagePopup",
      "RateGivingPopup",
      "LoadingUI",
      "FriendInvitationListPopup",
      "EmailLoginPopup",
      "RouletteUI",
      "RouletteLeaderboardUI",
      "AchievementUI",
      "RouletteInfoUI",
      "ScratchLotteryListUI",
      "ScratchLotteryUI",
      "RoulettePopupUI",
      "DailyLoginUI",
      "MailUI",
      "MailInfoUI",
      "ScratchLotteryResultPopup",
      "ScratchLotteryInfoUI",
  };
  const auto index = static_cast<int32_t>(type);
  return index >= 0 && index < kUIPageTypeCount ? kNames[index] : std::string_view{};
}

}  // namespace game
