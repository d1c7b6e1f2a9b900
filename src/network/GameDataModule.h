/*
 * Gathers the game-data model behind one class, which owns a host, a shared context and one object
 * per feature, and forwards calls to the part that does the work. Parts reach the network, the
 * event bus and the clocks through the context, and the scene through the host. Two parts are
 * shared further: the wheel, leaderboard and scratch-lottery parts are built on the activities,
 * and the leaderboard, mail, daily log-in and achievement parts on the items. For items, the
 * network's answer first updates the table and then raises the event, so a listener already reads
 * the new data.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "src/network/AchievementCache.h"
#include "src/network/ActivityData.h"
#include "src/network/AttackTarget.h"
#include "src/network/BattleHistory.h"
#include "src/network/DailyLoginData.h"
#include "src/network/FriendLists.h"
#include "src/network/GameDataContext.h"
#include "src/network/GameDataHost.h"
#include "src/network/ItemData.h"
#include "src/network/MailCache.h"
#include "src/network/RouletteGameData.h"
#include "src/network/RouletteLeaderboard.h"
#include "src/network/ScratchLotteryCache.h"
#include "src/network/StarterOffer.h"
#include "src/network/SystemParameters.h"

namespace game {

// The client's model of the server data that features share. A page subscribes to the bus
// event of the data it wants, calls a request, and reads the accessors when the event
// arrives; answers from the cache are announced inside the request call.
class GameDataModule {
 public:
  // The three raw pointers are borrowed and must outlive the module. The host is shared, so the
  // module keeps it alive by itself.
  struct Options {
    NetworkModule* network = nullptr;    // default: GameCore::Network()
    EventModule* events = nullptr;       // default: GameCore::Event()
    GameTime* time = nullptr;            // default: GameCore::Time()
    std::shared_ptr<GameDataHost> host;  // default: the play scene's managers and screens
  };

  // Three days: 3 * 24 * 3600 = 259200 seconds.
  static constexpr int64_t EXPIRE_TIME_IN_SEC = 259200;

  GameDataModule();
  explicit GameDataModule(Options options);
  ~GameDataModule();
  // Parts hold references to this object's m_context, so a copied part would still point into the
  // source module. Deleting the copy also leaves the class without a move.
  GameDataModule(const GameDataModule&) = delete;
  GameDataModule& operator=(const GameDataModule&) = delete;

  // Items.
  const std::optional<ItemData::ItemTable>& ItemDatas() const { return m_items.ItemDatas(); }
  // Creates an empty table at once, so ItemDatas() having a value does not mean that an answer has
  // arrived. A good answer puts a new object under each received id and leaves other ids alone; a
  // failed one leaves the table as it was and raises OnReceiveItems with false.
  void RequestItems(bool isBatch) { m_items.RequestItems(isBatch); }
  // Also creates the table when there is none, so items can exist before the first RequestItems.
  void SaveNewItem(const ItemSchema& item) { m_items.SaveNewItem(item); }
  bool CheckItemExist(int32_t itemID) const { return m_items.CheckItemExist(itemID); }
  // Null when the table is absent or lacks the id. Otherwise this is the table's own object: later
  // UpdateItemAmount calls show through it, until an answer to RequestItems puts a new object
  // under the id and a kept pointer goes stale.
  std::shared_ptr<ItemSchema> GetItem(int32_t itemId) const { return m_items.GetItem(itemId); }
  // The enum value is used directly as the item id, so ItemType values must stay equal to the ids
  // in the table.
  std::shared_ptr<ItemSchema> GetItem(ItemType type) const { return m_items.GetItem(type); }
  // The amount is the new total, not a change: an item at 50 updated with 30 ends at 30. A spin
  // amount outside 32 bits, such as 3000000000, is logged and not pushed to the energy balance,
  // but the table still stores it.
  void UpdateItemAmount(int32_t itemID, int64_t amount) {
    m_items.UpdateItemAmount(itemID, amount);
  }
  void UpdateItemAmount(const ChangeItemSchema& item) { m_items.UpdateItemAmount(item); }
  // Entries are applied in order, so when an id occurs twice the last amount stays, and a balance
  // item is pushed once for each entry.
  void UpdateItemAmount(const std::vector<ChangeItemSchema>& items) {
    m_items.UpdateItemAmount(items);
  }
  // Null is accepted and changes nothing, so a list that may be absent can be passed on without a
  // check.
  void UpdateItemAmount(const std::vector<ChangeItemSchema>* items) {
    m_items.UpdateItemAmount(items);
  }

  // System parameters and the starter offer.
  const std::optional<std::map<int32_t, int32_t>>& ClientSystemParameters() const {
    return m_systemParameters.ClientSystemParameters();
  }
  void RequestSystemInfo(bool isBatch) { m_systemParameters.RequestSystemInfo(isBatch); }
  // A static call that uses none of this module's members, so the options given to the constructor
  // are not passed to it.
  std::shared_ptr<const IAP_product> GetStarterPackage() const {
    return StarterOffer::GetStarterPackage();
  }

  // Timed events.
  void RequestCurrentActivity() { m_activities.RequestCurrentActivity(); }
  const ActivityData::ActivityMap& CurrentActivities() const {
    return m_activities.CurrentActivities();
  }
  int32_t GetCertainActivityCount(ActivityGameType type) {
    return m_activities.GetCertainActivityCount(type);
  }
  int32_t GetAllActivityCount() { return m_activities.GetAllActivityCount(); }
  ActivityData::Activity GetCertainActivityFromIndexAndType(ActivityGameType type, int32_t index) {
    return m_activities.GetCertainActivityFromIndexAndType(type, index);
  }
  ActivityGameType GetCertainTypeFromIndex(int32_t index) const {
    return m_activities.GetCertainTypeFromIndex(index);
  }
  ActivityData::Activity GetCertainActivityFromIndex(int32_t index) const {
    return m_activities.GetCertainActivityFromIndex(index);
  }
  ActivityData::Activity GetCertainActivityFromId(ActivityGameType type, int32_t activityId) {
    return m_activities.GetCertainActivityFromId(type, activityId);
  }
  void IncreaseSpinCountForRoulette() { m_activities.IncreaseSpinCountForRoulette(); }
  const std::vector<int32_t>& CheckRouletteActivitiesReachedRequestCondition() {
    return m_activities.CheckRouletteActivitiesReachedRequestCondition();
  }
  int32_t GetSpinCountLeftForNextFreeDraw(int32_t activityId) {
    return m_activities.GetSpinCountLeftForNextFreeDraw(activityId);
  }

  // Prize-wheel rows and pending wheel results.
  const std::optional<RouletteGameData::RowMap>& RouletteDatas() const {
    return m_roulette.RouletteDatas();
  }
  void RequestRouletteGames(int32_t activityID) { m_roulette.RequestRouletteGames(activityID); }
  void RequestRouletteGameNew(int32_t activityId) { m_roulette.RequestRouletteGameNew(activityId); }
  void ClearRouletteData(int32_t activityID) { m_roulette.ClearRouletteData(activityID); }
  bool CheckHasFreeSpin(int32_t activityId) const {
    return m_roulette.CheckHasFreeSpin(activityId);
  }
  const std::optional<RouletteGameData::SpinResultMap>& RouletteSpinResults() const {
    return m_roulette.RouletteSpinResults();
  }
  void RequestRouletteSpinResult(int32_t activityID) {
    m_roulette.RequestRouletteSpinResult(activityID);
  }

  // Event leaderboard.
  void RequestRouletteLeaderboard(int32_t activityId) {
    m_leaderboard.RequestRouletteLeaderboard(activityId);
  }
  void ClearRouletteRequestCDTime(int32_t activityID) {
    m_leaderboard.ClearRouletteRequestCDTime(activityID);
  }
  void ClaimRankRewards(int32_t activityId) { m_leaderboard.ClaimRankRewards(activityId); }
  // The board is shared as const: a page may hold on to it but cannot edit it through this
  // pointer.
  std::shared_ptr<const RouletteLeaderboardData> GetRouletteLeaderboard(int32_t activityId) const {
    return m_leaderboard.GetLeaderboard(activityId);
  }
  std::shared_ptr<const std::vector<ItemSchema>> GetRewardsFromRank(int32_t rank) const {
    return m_leaderboard.GetRewardsFromRank(rank);
  }

  // Scratch lottery.
  void RequestScratchLotteryGames(int32_t activityID) {
    m_scratchLottery.RequestScratchLotteryGames(activityID);
  }
  std::shared_ptr<const ScratchLotteryCache::RowList> GetScratchLotteryListData(
      int32_t activityID) const {
    return m_scratchLottery.GetScratchLotteryListData(activityID);
  }
  std::shared_ptr<const ScratchLotteryCache::InfoList> GetScratchLotteryInfo(
      int32_t activityID) const {
    return m_scratchLottery.GetScratchLotteryInfo(activityID);
  }
  void ClearScratchLotteryRequestCDTime(int32_t activityID) {
    m_scratchLottery.ClearScratchLotteryRequestCDTime(activityID);
  }
  bool CheckHasFreeLottery(int32_t activityID) const {
    return m_scratchLottery.CheckHasFreeLottery(activityID);
  }
  const ScratchLotteryCache::SpinResultMap& GetScratchLotterySpinResult() const {
    return m_scratchLottery.GetScratchLotterySpinResult();
  }
  void RequestScratchLotterySpinResult(int32_t activityID) {
    m_scratchLottery.RequestScratchLotterySpinResult(activityID);
  }

  // Friends, rankings and invitations. RequestingCount is counted down by the friends page.
  int32_t& RequestingCount() { return m_friends.RequestingCount; }
  void RequestFriendInfos() { m_friends.RequestFriendInfos(); }
  void RequestInvitationList(bool isBatch) { m_friends.RequestInvitationList(isBatch); }
  bool CheckFriendListHasExist(const std::string& uid) const {
    return m_friends.CheckFriendListHasExist(uid);
  }
  bool CheckInvitationListHasExist(const std::string& uid) const {
    return m_friends.CheckInvitationListHasExist(uid);
  }
  bool CheckPendingListHasExist(const std::string& uid) const {
    return m_friends.CheckPendingListHasExist(uid);
  }
  const FriendLists::RankingList& FriendRankingDatas() const {
    return m_friends.FriendRankingDatas();
  }
  // Reorders the very list that FriendRankingDatas() exposes, so an index taken before the call
  // may name another player afterwards. Star counts of 3, 9 and 5 end up as 9, 5, 3.
  void SortFriendRankingByStars() { m_friends.SortFriendRankingByStars(); }
  const FriendLists::RankingList& AllRankingDatas() const { return m_friends.AllRankingDatas(); }
  // Like the other friend lists, this is a reference to the live list, not a snapshot. Read it
  // again after each event rather than keeping iterators into it.
  const FriendLists::InvitationList& InvitationDatas() const { return m_friends.InvitationDatas(); }
  const FriendLists::InvitationList& PendingDatas() const { return m_friends.PendingDatas(); }
  const FriendLists::InvitationList& RecommendFriendDatas() const {
    return m_friends.RecommendFriendDatas();
  }
  const std::vector<std::vector<int32_t>>& FriendLandDatas() const {
    return m_friends.FriendLandDatas();
  }

  // Mail.
  void RequestMails(bool isBatch) { m_mails.RequestMails(isBatch); }
  MailCache::MailArray GetAllMails(MailType type) const { return m_mails.GetAllMails(type); }
  MailCache::MailArray GetUnreadMails(MailType type) const { return m_mails.GetUnreadMails(type); }
  const MailCache::MailArray& ZeroMail() const { return m_mails.ZeroMail(); }
  void ReadMail(const std::string& mailId) { m_mails.ReadMail(mailId); }
  void ReadMails(const std::vector<std::string>& mailIds) { m_mails.ReadMails(mailIds); }
  void TakeMailReward(const std::string& mailId, bool showLoading) {
    m_mails.TakeMailReward(mailId, showLoading);
  }
  void TakeAllMailRewards() { m_mails.TakeAllMailRewards(); }
  // The ids are taken by value and moved on, so a caller that no longer needs its list can move it
  // in and avoid a copy.
  void TakeMailRewards(bool isTakeAll, std::vector<std::string> mailIds) {
    m_mails.TakeMailRewards(isTakeAll, std::move(mailIds));
  }
  void DeleteMails(MailType type) { m_mails.DeleteMails(type); }
  bool IsRequestingMail() const { return m_mails.IsRequestingMail(); }
  bool IsClaimingMail(const std::string& mailId) const { return m_mails.IsClaiming(mailId); }

  // Daily log-in.
  const std::shared_ptr<DailyLoginSchema>& DailyInfo() const { return m_dailyLogin.DailyInfo(); }
  void SendDailyLogin(bool isBatch) { m_dailyLogin.SendDailyLogin(isBatch); }
  void SignTodayLogin() { m_dailyLogin.SignTodayLogin(); }
  void TakeDailyTargetReward(int32_t index) { m_dailyLogin.TakeDailyTargetReward(index); }

  // Battle history and the attack target.
  const std::shared_ptr<BattleHistory::RecordList>& BattleHistoryRecords() const {
    return m_battleHistory.BattleHistoryRecords();
  }
  bool AllReportsReceived() const { return m_battleHistory.AllReportsReceived(); }
  int32_t RequestedPage() const { return m_battleHistory.RequestedPage(); }
  void InitBattleHistoryData() { m_battleHistory.InitBattleHistoryData(); }
  // The battle history gets no context, so it has no route through it to the network or the bus.
  // Records come in from the caller here.
  void AddRecords(const std::vector<BattleSchema>* reports) { m_battleHistory.AddRecords(reports); }
  void AddRecords(const std::vector<BattleSchema>& reports) { m_battleHistory.AddRecords(reports); }
  void SendAttack(NetworkModule::AttackListResultSchema callback) {
    m_attackTarget.SendAttack(std::move(callback));
  }
  // Empty when there is no target, so check it before reading the player.
  const std::optional<PlayerSchema>& CurrentTarget() const {
    return m_attackTarget.CurrentTarget();
  }
  static PlayerSchema CreateNPCPlayerData() { return AttackTarget::CreateNPCPlayerData(); }
  // Created empty and never filled.
  const std::vector<int32_t>& AttackedList() const { return m_attackedList; }
  const std::vector<int32_t>& RaidedList() const { return m_raidedList; }

  // Achievements.
  const std::shared_ptr<game::AchievementUIData>& AchievementUIData() const {
    // The return type is written with game:: because inside this class the plain name
    // AchievementUIData means this method.
    return m_achievements.GetAchievementUIData();
  }
  void RequestAchievement(bool isForce) { m_achievements.RequestAchievement(isForce); }

 private:
  // Declared first, hence destroyed last: m_context holds only a raw pointer to the host.
  std::shared_ptr<GameDataHost> m_host;
  // Must stay above the parts, which keep references to it. It also holds the lifetime that
  // answers are bound to, and it outlives the parts during destruction.
  GameDataContext m_context;
  // Must stay above the leaderboard, mail, daily log-in and achievement parts, whose constructors
  // take it.
  ItemData m_items;
  SystemParameters m_systemParameters;
  // Must stay above the wheel, leaderboard and scratch-lottery parts, whose constructors take it.
  ActivityData m_activities;
  RouletteGameData m_roulette;
  RouletteLeaderboard m_leaderboard;
  ScratchLotteryCache m_scratchLottery;
  BattleHistory m_battleHistory;
  FriendLists m_friends;
  MailCache m_mails;
  DailyLoginData m_dailyLogin;
  AchievementCache m_achievements;
  AttackTarget m_attackTarget;
  std::vector<int32_t> m_attackedList;
  std::vector<int32_t> m_raidedList;
};

}  // namespace game
