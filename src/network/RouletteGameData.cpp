/*
 * Fetches the wheels of a prize-wheel event through one of two server reads, turns either answer
 * into the same kind of rows, and separately fetches the event's spin results. A request empties
 * what was held for the event, notes its id in the shared context and sends the read; the handler
 * files the answer under that id and then raises an event with true or false. Wheel reads go by
 * the context's m_requestingActivityId and result reads by its _requestingActivityID, so a handler
 * must use the field its own request wrote.
 */
#include "src/network/RouletteGameData.h"

#include <algorithm>

#include "src/network/ActivityData.h"
#include "src/network/GameDataContext.h"

namespace game {

namespace {

// Appends to the row's amount and icon lists, so it must be given a fresh row. RouletteItemSum is
// the number of items, not a total of their amounts: two items of 50 and 100 give 2.
void FillWheel(RouletteUIData& row, const RouletteInfoSchema& wheel) {
  row.Style = wheel.style;
  row.RouletteID = wheel.id;
  row.RouletteItemSum = static_cast<int32_t>(wheel.items.size());
  for (const ItemSchema& item : wheel.items) {
    row.RouletteItemAmount.push_back(item.amount);
    row.RouletteItemIcon.push_back(item.icon);
  }
}

}  // namespace

void RouletteGameData::PrepareRows(int32_t activityID) {
  if (!_rouletteDatas) {
    _rouletteDatas.emplace();
  } else if (auto it = _rouletteDatas->find(activityID); it != _rouletteDatas->end()) {
    // The list is emptied in place, not replaced, so a holder of the shared pointer also sees the
    // old wheels go. If the read then fails, the event is left with this empty list.
    it->second->clear();
  }
  m_context.m_requestingActivityId = activityID;
}

void RouletteGameData::RequestRouletteGames(int32_t activityID) {
  PrepareRows(activityID);
  m_context.Network().RequestRouletteGame(activityID,
                                          m_context.Answer<std::vector<RouletteGameSchema>>(
                                              [this](auto games, NetworkErrorMessage message) {
                                                OnRequestRouletteGame(std::move(games), message);
                                              }));
}

void RouletteGameData::RequestRouletteGameNew(int32_t activityId) {
  PrepareRows(activityId);
  m_context.Network().RequestActivityGames(activityId,
                                           m_context.Answer<std::vector<ActivityGameInfoSchema>>(
                                               [this](auto games, NetworkErrorMessage message) {
                                                 OnRequestActivityGames(std::move(games), message);
                                               }));
}

int64_t RouletteGameData::RequestedEventEndSec() {
  // An event that has gone since the request has no end to show: 0.
  auto activity = m_activities.GetCertainActivityFromId(ActivityGameType::wheel,
                                                        m_context.m_requestingActivityId);
  // Milliseconds are cut to whole seconds: 90999 gives 90.
  return activity ? activity->endAt / 1000 : 0;
}

void RouletteGameData::OnRequestRouletteGame(std::optional<std::vector<RouletteGameSchema>> games,
                                             NetworkErrorMessage message) {
  if (message != NetworkErrorMessage::Success || !games) {
    m_context.Raise(EventType::OnReceiveRouletteGames, false);
    return;
  }
  auto rows = std::make_shared<RowList>();
  const int64_t endSec = RequestedEventEndSec();
  for (const RouletteGameSchema& game : *games) {
    auto row = std::make_shared<RouletteUIData>();
    row->ActivityID = m_context.m_requestingActivityId;
    // This read gives the game an id of its own, while the other read uses the id of the wheel. A
    // game without a wheel still gets a row, with no items filled in.
    row->GameID = game.id;
    row->IAPProductKey = game.iapProduct;
    row->RouletteEndTime = endSec;
    if (game.wheel)
      FillWheel(*row, *game.wheel);
    rows->push_back(std::move(row));
  }
  StoreRows(std::move(rows));
}

void RouletteGameData::OnRequestActivityGames(
    std::optional<std::vector<ActivityGameInfoSchema>> games, NetworkErrorMessage message) {
  if (message != NetworkErrorMessage::Success || !games) {
    m_context.Raise(EventType::OnReceiveRouletteGames, false);
    return;
  }
  auto rows = std::make_shared<RowList>();
  const int64_t endSec = RequestedEventEndSec();
  for (const ActivityGameInfoSchema& game : *games) {
    auto row = std::make_shared<RouletteUIData>();
    row->ActivityID = m_context.m_requestingActivityId;
    row->RouletteEndTime = endSec;
    if (game.wheel) {
      FillWheel(*row, *game.wheel);
      row->GameID = game.wheel->id;
    }
    if (game.common) {
      row->IAPProductKey = game.common->iapProduct;
      row->CanPlay = game.common->canPlay;
    }
    rows->push_back(std::move(row));
  }
  StoreRows(std::move(rows));
}

// Puts the new list in the map before raising the event, so a listener that reads RouletteDatas at
// once finds the new rows. An answer with no games is stored as an empty list and still counts as
// a success.
void RouletteGameData::StoreRows(std::shared_ptr<RowList> rows) {
  if (!_rouletteDatas)
    _rouletteDatas.emplace();
  (*_rouletteDatas)[m_context.m_requestingActivityId] = std::move(rows);
  m_context.Raise(EventType::OnReceiveRouletteGames, true);
}

void RouletteGameData::ClearRouletteData(int32_t activityID) {
  if (!_rouletteDatas)
    return;
  if (auto it = _rouletteDatas->find(activityID); it != _rouletteDatas->end())
    it->second->clear();
}

bool RouletteGameData::CheckHasFreeSpin(int32_t activityId) const {
  if (!_rouletteDatas)
    return false;
  auto it = _rouletteDatas->find(activityId);
  if (it == _rouletteDatas->end())
    return false;
  // An empty product key marks a wheel that needs no purchase. CanPlay is not looked at, so the
  // result says that a free wheel is offered, not that it can be played now.
  return std::any_of(it->second->begin(), it->second->end(),
                     [](const auto& row) { return row->IAPProductKey.empty(); });
}

void RouletteGameData::RequestRouletteSpinResult(int32_t activityID) {
  if (!_rouletteSpinResults) {
    _rouletteSpinResults.emplace();
  } else if (auto it = _rouletteSpinResults->find(activityID); it != _rouletteSpinResults->end()) {
    it->second.clear();
  }
  m_context._requestingActivityID = activityID;
  m_context.Network().RequestActivitieSpinResult(
      activityID, m_context.Answer<std::vector<ActivitySpinResultSchema>>(
                      [this](auto results, NetworkErrorMessage message) {
                        OnRequestActivitieSpinResult(std::move(results), message);
                      }));
}

void RouletteGameData::OnRequestActivitieSpinResult(
    std::optional<std::vector<ActivitySpinResultSchema>> results, NetworkErrorMessage message) {
  if (message != NetworkErrorMessage::Success || !results) {
    m_context.Raise(EventType::OnReceiveRouletteSpinResult, false);
    return;
  }
  if (!_rouletteSpinResults)
    _rouletteSpinResults.emplace();
  // The request emptied the event's list; an emptied list takes the fresh answer, or every
  // read after the first would be dropped.
  auto& stored = (*_rouletteSpinResults)[m_context._requestingActivityID];
  if (stored.empty())
    stored = std::move(*results);
  m_context.Raise(EventType::OnReceiveRouletteSpinResult, true);
}

}  // namespace game
