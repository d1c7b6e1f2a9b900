/*
 * Gathers a wheel event's leaderboard from three batched reads and announces it once, when the
 * last of them has been counted. The request creates or reuses the event's board, the handlers
 * store their parts in any order, and CountReply ends the run in Ready, which attaches the rewards
 * and raises the board, or in Fail, which lifts the cooldown and raises a failure. The board is
 * found through the context's m_requestingActivityId, which must still name the event when the
 * answers come. Claiming is a separate request that needs an arrived board.
 */
#include "src/network/RouletteLeaderboard.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "src/framework/LeaderboardDataArgs.h"
#include "src/network/ActivityData.h"
#include "src/network/GameDataContext.h"
#include "src/network/GameDataHost.h"
#include "src/network/ItemData.h"
#include "src/network/PlayerDataController.h"

namespace game {

namespace {

// Must equal the number of reads RequestRouletteLeaderboard sends: a lower value would end the run
// before all answers are in, and a higher one would never end it, leaving the event marked as in
// flight.
constexpr int32_t kReadsPerRequest = 3;
constexpr char kRewardTitle[] = "^text_reward";

int64_t ParseFacebookId(const std::optional<std::string>& text) {
  int64_t value = 0;
  if (!text)
    return 0;
  const char* end = text->data() + text->size();
  auto [ptr, error] = std::from_chars(text->data(), end, value);
  // The whole text has to be a number that fits: "123" gives 123, while "123x" or a number too
  // large for 64 bits gives 0.
  return error == std::errc() && ptr == end ? value : 0;
}

// The whole number of items worth the highest score; 0 where that is not a number.
int64_t AmountFor(float highestScore, float multiple) {
  if (multiple == 0.0f)
    return 0;
  const float quotient = highestScore / multiple;
  // Casting a float outside the int32_t range is undefined, so such quotients are stopped first.
  // The upper bound is 2 to the 31st because a float holds that exactly, but not 2147483647.
  if (!std::isfinite(quotient) || quotient >= 2147483648.0f || quotient < -2147483648.0f)
    return 0;
  return static_cast<int32_t>(quotient);
}

}  // namespace

// Sorts by multiple, highest first, so the front gives the highest score and each amount tells how
// many of that item match it: multiples 10, 50 and 20 give HighestScore 50 and amounts 1, 2 and 5.
// The stable sort keeps equal multiples in the order given.
ScoreRule RouletteLeaderboard::MakeScoreRule(std::vector<LeaderboardPoint> points) {
  std::stable_sort(points.begin(), points.end(),
                   [](const auto& a, const auto& b) { return a.multiple > b.multiple; });
  ScoreRule rule;
  if (points.empty())
    return rule;
  rule.HighestScore = points.front().multiple;
  for (const LeaderboardPoint& point : points) {
    const ItemSchema item = point.item.value_or(ItemSchema{});
    rule.CollectItems.push_back(
        {item.id, item.name, item.icon, AmountFor(rule.HighestScore, point.multiple)});
  }
  return rule;
}

void RouletteLeaderboard::RequestRouletteLeaderboard(int32_t activityId) {
  // The answer of the reads in flight announces the board to every listener; answering now
  // would hand out a board whose rows have not arrived.
  if (m_inFlightActivityId == activityId)
    return;
  const int64_t now = m_context.ServerNowSec();
  auto cached = m_rouletteLeaderboard.find(activityId);
  // The entry exists from the moment a board is first asked for, so its presence alone does not
  // prove that the rows are there. Reads sent at second 1000 serve until 1599; at 1600 the board
  // is read again.
  if (cached != m_rouletteLeaderboard.end() && m_arrived.count(activityId) > 0 &&
      now < m_leaderboardNextRequestTime[activityId]) {
    m_context.Raise(EventType::OnReceivedLeaderboard, LeaderboardDataArgs(true, cached->second));
    return;
  }
  if (cached == m_rouletteLeaderboard.end()) {
    cached = m_rouletteLeaderboard.emplace(activityId, std::make_shared<RouletteLeaderboardData>())
                 .first;
    m_leaderboardNextRequestTime[activityId] = 0;
  }
  m_leaderboardNextRequestTime[activityId] = now + ROULETTE_REQUEST_CD_SEC;
  RouletteLeaderboardData& data = *cached->second;
  data.ActivityId = activityId;
  auto event = m_activities.GetCertainActivityFromId(ActivityGameType::wheel, activityId);
  if (event) {
    data.RouletteEndTime = event->endAt / 1000;
    data.RewardClaimStartTime = event->rewardStartAt / 1000;
    data.RewardClaimEndTime = event->rewardEndAt / 1000;
  }
  // The run's state is set before the reads are sent, so no answer is counted into the previous
  // run. Without the event the reads still go out, but the run can then only end in Fail.
  m_requestCount = 0;
  m_requestIncomplete = !event;
  m_inFlightActivityId = activityId;
  m_context.m_requestingActivityId = activityId;
  NetworkModule& network = m_context.Network();
  network.RequestActivityLeaderboard(
      activityId,
      m_context.Answer<LeaderboardSchema>([this](auto board, NetworkErrorMessage message) {
        OnLeaderboard(std::move(board), message);
      }),
      true);
  network.RequestActivitySelfRank(
      activityId, m_context.Answer<SelfRankSchema>([this](auto self, NetworkErrorMessage message) {
        OnSelfRank(std::move(self), message);
      }),
      true);
  network.RequestActivityLeaderboardRewards(
      activityId,
      m_context.Answer<std::vector<RankRewards>>([this](auto rewards, NetworkErrorMessage message) {
        OnRankRewards(std::move(rewards), message);
      }),
      true);
  network.BatchRequest();
}

RouletteLeaderboardData* RouletteLeaderboard::Requested() {
  auto it = m_rouletteLeaderboard.find(m_context.m_requestingActivityId);
  return it == m_rouletteLeaderboard.end() ? nullptr : it->second.get();
}

void RouletteLeaderboard::OnLeaderboard(std::optional<LeaderboardSchema> board,
                                        NetworkErrorMessage message) {
  const bool received = message == NetworkErrorMessage::Success && board;
  RouletteLeaderboardData* data = Requested();
  if (received && data) {
    data->BGImageString = board->bgImage;
    data->PopupBGImageString = board->popupbgImage;
    data->TitleImageKey = board->titleImage;
    // The board object is reused, so the rows of the last read must go first. Rewards stay unset
    // here because the bands may not have arrived yet; Ready fills them in.
    data->CurrentLeaderboard.clear();
    for (const PlayerRankSchema& entry : board->leaderboards) {
      const PlayerSchema player = entry.player.value_or(PlayerSchema{});
      auto row = std::make_shared<RouletteRanking>();
      row->PlayerId = player._id;
      row->FacebookId = player.facebookId;
      row->PlayerName = player.name;
      row->PortraitId = player.iconName;
      row->Rank = entry.ranking;
      row->Score = entry.point;
      data->CurrentLeaderboard.push_back(std::move(row));
    }
    data->Rule = MakeScoreRule(std::move(board->itemTransferPoint));
  }
  CountReply(received);
}

void RouletteLeaderboard::OnSelfRank(std::optional<SelfRankSchema> self,
                                     NetworkErrorMessage message) {
  const bool received = message == NetworkErrorMessage::Success && self;
  RouletteLeaderboardData* data = Requested();
  if (received && data) {
    auto mine = std::make_shared<RouletteRanking>();
    mine->PlayerId = PlayerDataController::FirebaseUID().value_or("");
    mine->PlayerName = PlayerDataController::Name();
    mine->FacebookId = ParseFacebookId(PlayerDataController::FBID());
    mine->PortraitId = PlayerDataController::SavedProfile();
    mine->Rank = self->ranking;
    mine->Score = self->point;
    data->MyRanking = std::move(mine);
    data->HasTakenReward = self->isTakeReward;
  }
  CountReply(received);
}

void RouletteLeaderboard::OnRankRewards(std::optional<std::vector<RankRewards>> rewards,
                                        NetworkErrorMessage message) {
  const bool received = message == NetworkErrorMessage::Success && rewards;
  // A new list is made instead of overwriting the old one, because rows of earlier boards may
  // still point into that one through their Rewards.
  if (received)
    m_cacheRewardList = std::make_shared<std::vector<RankRewards>>(std::move(*rewards));
  CountReply(received);
}

void RouletteLeaderboard::CountReply(bool received) {
  if (!received)
    m_requestIncomplete = true;
  // A failed read is counted too, or the run would never end.
  if (++m_requestCount < kReadsPerRequest)
    return;
  // Cleared before the event is raised, so a listener that asks again from its handler is not
  // turned away as a duplicate.
  m_inFlightActivityId.reset();
  // A board without its rows or its own row cannot be shown: any missing read fails it.
  RouletteLeaderboardData* data = Requested();
  if (m_requestIncomplete || !data || !data->MyRanking)
    Fail();
  else
    Ready(*data);
}

void RouletteLeaderboard::Ready(RouletteLeaderboardData& data) {
  for (const auto& row : data.CurrentLeaderboard)
    row->Rewards = GetRewardsFromRank(row->Rank);
  data.MyRanking->Rewards = GetRewardsFromRank(data.MyRanking->Rank);
  m_arrived.insert(data.ActivityId);
  m_context.Raise(EventType::OnReceivedLeaderboard,
                  LeaderboardDataArgs(true, m_rouletteLeaderboard[data.ActivityId]));
}

void RouletteLeaderboard::Fail() {
  // If the board had arrived in an earlier run, the cooldown would otherwise let that old copy
  // answer the next requests, and the failed read would not be repeated until it ran out.
  ClearRouletteRequestCDTime(m_context.m_requestingActivityId);
  m_context.Raise(EventType::OnReceivedLeaderboard, LeaderboardDataArgs(false, nullptr));
}

std::shared_ptr<const std::vector<ItemSchema>> RouletteLeaderboard::GetRewardsFromRank(
    int32_t rank) const {
  if (!m_cacheRewardList)
    return nullptr;
  for (const RankRewards& band : *m_cacheRewardList) {
    // Both ends belong to the band: with bands 1 to 1 and 2 to 10, rank 10 gets the second and
    // rank 11 gets null. The returned pointer shares ownership of the whole list, so the items
    // outlive a replaced cache.
    if (band.rankStart <= rank && rank <= band.rankEnd)
      return {m_cacheRewardList, &band.exchangedItems};
  }
  return nullptr;
}

void RouletteLeaderboard::ClearRouletteRequestCDTime(int32_t activityID) {
  if (auto it = m_leaderboardNextRequestTime.find(activityID);
      it != m_leaderboardNextRequestTime.end())
    it->second = 0;
}

std::shared_ptr<const RouletteLeaderboardData> RouletteLeaderboard::GetLeaderboard(
    int32_t activityId) const {
  // Null means the event was never requested. A board whose reads are still under way or have
  // failed is returned as it stands, so its rows may be empty and MyRanking null.
  auto it = m_rouletteLeaderboard.find(activityId);
  return it == m_rouletteLeaderboard.end() ? nullptr : it->second;
}

void RouletteLeaderboard::ClaimRankRewards(int32_t activityId) {
  // Only a board that has arrived says whether the reward is still to take.
  auto it = m_rouletteLeaderboard.find(activityId);
  if (it == m_rouletteLeaderboard.end() || m_arrived.count(activityId) == 0 ||
      it->second->HasTakenReward || m_claiming)
    return;
  m_claiming = true;
  m_context.Host().ShowLoading();
  m_context.m_requestingActivityId = activityId;
  m_context.Network().RequestClaimRankReward(
      activityId,
      m_context.Answer<TakeRewards>([this, activityId](auto taken, NetworkErrorMessage message) {
        OnClaimedRankReward(std::move(taken), message, activityId);
      }));
}

void RouletteLeaderboard::OnClaimedRankReward(std::optional<TakeRewards> taken,
                                              NetworkErrorMessage message, int32_t activityId) {
  // Released before the result is looked at, so a failed claim can be tried again. A failure
  // raises no event.
  m_claiming = false;
  m_context.Host().CloseLoadingAsync();
  if (message != NetworkErrorMessage::Success || !taken)
    return;
  // Marking the cached board stops a further claim without reading the board again.
  if (auto it = m_rouletteLeaderboard.find(activityId); it != m_rouletteLeaderboard.end())
    it->second->HasTakenReward = true;
  m_items.UpdateItemAmount(taken->changeItems);
  m_context.Host().OpenRewardMessage(kRewardTitle, std::move(taken->exchangedItems), {});
  m_context.Raise(EventType::OnClaimRankRewards, EventArgs::Empty());
}

}  // namespace game
