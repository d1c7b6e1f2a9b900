/*
 * Keeps the games of scratch-lottery events in memory as two parallel lists, rows and infos, and
 * reads them from the server only when the cache may not answer. A request either raises success
 * straight away or notes the event's id in the context and sends a read, whose handler replaces
 * both lists and records when they go stale. A failed read leaves the lists as they were. Spin
 * results are read without a cache check. Both kinds of read share _requestingActivityID, which
 * must still name the event when the answer comes.
 */
#include "src/network/ScratchLotteryCache.h"

#include <algorithm>

#include "src/network/ActivityData.h"
#include "src/network/GameDataContext.h"

namespace game {

namespace {

// Gives a pointer into the map, or null, so const methods can look a key up without adding an
// entry. The expression in decltype is never run, so an empty map does no harm.
template <class Map>
auto Find(const Map& map, int32_t key) -> decltype(&map.begin()->second) {
  auto it = map.find(key);
  return it == map.end() ? nullptr : &it->second;
}

}  // namespace

// Both limits must still lie ahead: with a request limit of 1600 and an update limit of 1300, the
// cache answers at 1299 but not at 1300. An empty list never answers.
bool ScratchLotteryCache::CacheAnswers(int32_t activityID, int64_t now) const {
  const auto* rows = Find(_scratchLotteryListDatas, activityID);
  if (!rows || (*rows)->empty())
    return false;
  const auto* nextRequest = Find(_nextScratchLotteryRequestTime, activityID);
  const auto* nextUpdate = Find(_nextScratchLotteryUpdateTime, activityID);
  return nextRequest && nextUpdate && now < *nextRequest && now < *nextUpdate;
}

void ScratchLotteryCache::RequestScratchLotteryGames(int32_t activityID) {
  const int64_t now = m_context.ServerNowSec();
  if (CacheAnswers(activityID, now)) {
    m_context.Raise(EventType::OnReceiveScratchLotteryGames, true);
    return;
  }
  _nextScratchLotteryRequestTime[activityID] = now + SCRATCH_LOTTERY_REQUEST_CD_SEC;
  m_context._requestingActivityID = activityID;
  m_context.Network().RequestActivityGames(activityID,
                                           m_context.Answer<std::vector<ActivityGameInfoSchema>>(
                                               [this](auto games, NetworkErrorMessage message) {
                                                 OnRequestActivityGames(std::move(games), message);
                                               }));
}

void ScratchLotteryCache::OnRequestActivityGames(
    std::optional<std::vector<ActivityGameInfoSchema>> games, NetworkErrorMessage message) {
  if (message != NetworkErrorMessage::Success || !games) {
    m_context.Raise(EventType::OnReceiveScratchLotteryGames, false);
    return;
  }
  const int32_t activityID = m_context._requestingActivityID;
  auto event = m_activities.GetCertainActivityFromId(ActivityGameType::scratchLottery, activityID);
  const int64_t endSec = event ? event->endAt / 1000 : 0;
  auto infos = std::make_shared<InfoList>();
  auto rows = std::make_shared<RowList>();
  for (const ActivityGameInfoSchema& game : *games) {
    // A game without a lottery part gets a default info, so the same index in both lists always
    // means the same game.
    auto info = std::make_shared<ScratchLotteryInfoSchema>(
        game.scratchLottery.value_or(ScratchLotteryInfoSchema{}));
    auto row = std::make_shared<ScratchLotteryListData>();
    row->ActivityID = activityID;
    if (game.common) {
      row->GameID = game.common->id;
      row->PlayType = game.common->play;
      row->IAPProductID = game.common->iapProduct;
      // Kept in seconds because CacheAnswers compares the first row's value with the server time
      // in seconds.
      row->NextCanPlay = game.common->nextCanPlayAt / 1000;
      row->CanPlay = game.common->canPlay;
    }
    row->ActivityEndTime = endSec;
    row->LotteryFrameImage = info->frameImage;
    row->LotteryBackgroundImage = info->backgroundImage;
    row->LotteryCoverImage = info->coverImage;
    infos->push_back(std::move(info));
    rows->push_back(std::move(row));
  }
  // The first row's next play time decides when the whole list goes stale. With no rows there is
  // no front to read, and erasing the time left by an earlier answer makes the next request go to
  // the server.
  if (rows->empty())
    _nextScratchLotteryUpdateTime.erase(activityID);
  else
    _nextScratchLotteryUpdateTime[activityID] = rows->front()->NextCanPlay;
  // The lists are replaced, not edited, so a caller that took one earlier keeps it unchanged.
  _scratchLotteryInfos[activityID] = std::move(infos);
  _scratchLotteryListDatas[activityID] = std::move(rows);
  m_context.Raise(EventType::OnReceiveScratchLotteryGames, true);
}

std::shared_ptr<const ScratchLotteryCache::RowList> ScratchLotteryCache::GetScratchLotteryListData(
    int32_t activityID) const {
  const auto* rows = Find(_scratchLotteryListDatas, activityID);
  return rows ? *rows : nullptr;
}

std::shared_ptr<const ScratchLotteryCache::InfoList> ScratchLotteryCache::GetScratchLotteryInfo(
    int32_t activityID) const {
  const auto* infos = Find(_scratchLotteryInfos, activityID);
  return infos ? *infos : nullptr;
}

void ScratchLotteryCache::ClearScratchLotteryRequestCDTime(int32_t activityID) {
  // A limit of 0 has already passed, so the next request goes to the server; the rows stay
  // readable until its answer replaces them.
  if (auto it = _nextScratchLotteryRequestTime.find(activityID);
      it != _nextScratchLotteryRequestTime.end())
    it->second = 0;
}

bool ScratchLotteryCache::CheckHasFreeLottery(int32_t activityID) const {
  const auto* rows = Find(_scratchLotteryListDatas, activityID);
  if (!rows)
    return false;
  // A row counts only if it can be played now and also needs no purchase.
  return std::any_of((*rows)->begin(), (*rows)->end(),
                     [](const auto& row) { return row->CanPlay && row->IAPProductID.empty(); });
}

void ScratchLotteryCache::RequestScratchLotterySpinResult(int32_t activityID) {
  m_context._requestingActivityID = activityID;
  m_context.Network().RequestActivitieSpinResult(
      activityID, m_context.Answer<std::vector<ActivitySpinResultSchema>>(
                      [this](auto results, NetworkErrorMessage message) {
                        OnRequestActivitieSpinResult(std::move(results), message);
                      }));
}

void ScratchLotteryCache::OnRequestActivitieSpinResult(
    std::optional<std::vector<ActivitySpinResultSchema>> results, NetworkErrorMessage message) {
  if (message != NetworkErrorMessage::Success || !results) {
    m_context.Raise(EventType::OnReceiveScratchLotterySpinResult, false);
    return;
  }
  // An empty result adds no entry for the event, but listeners are still told of a success.
  if (!results->empty())
    _scratchLotterySpinResults.try_emplace(m_context._requestingActivityID, std::move(*results));
  m_context.Raise(EventType::OnReceiveScratchLotterySpinResult, true);
}

}  // namespace game
