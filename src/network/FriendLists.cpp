/*
 * Reads five player lists in one batch and turns each answer into shared rows for the screens.
 * Each request method ties its answer to a list, to the status or flag its rows carry where one is
 * needed, and to an event. The handlers change the list only on a usable answer but raise the
 * event either way, so a waiting screen hears of failures too. The uid lookups and the star sort
 * work on the rows held at that moment.
 */
#include "src/network/FriendLists.h"

#include <algorithm>

#include "src/framework/GameUtility.h"
#include "src/network/GameDataContext.h"

namespace game {

namespace {

bool StartsWith(const std::string& text, std::string_view prefix) {
  // Searching backwards from position 0 can match only at the start, so the rest of the text is
  // not scanned.
  return text.rfind(prefix, 0) == 0;
}

std::string SocialPicture(int64_t facebookId) {
  std::string url = GameUtility::FB_PORTRAIT_URL();
  // Only the first placeholder is filled in; an address without one is returned unchanged.
  const auto at = url.find("{0}");
  if (at != std::string::npos)
    url.replace(at, 3, std::to_string(facebookId));
  return url;
}

template <class List>
bool HasUid(const List& list, const std::string& uid) {
  return std::any_of(list.begin(), list.end(), [&](const auto& row) { return row->Uid == uid; });
}

}  // namespace

std::string FriendLists::InvitationPicture(const PlayerSchema& player) {
  // The prefix test works the opposite way to the one in RankingPicture: here a matching icon name
  // is kept as the picture, there a match selects the social picture.
  return StartsWith(player.iconName, "pop") ? player.iconName : SocialPicture(player.facebookId);
}

std::string FriendLists::RankingPicture(const PlayerSchema& player) {
  return StartsWith(player.iconName, GameUtility::MEDIA_ICON) ? SocialPicture(player.facebookId)
                                                              : player.iconName;
}

void FriendLists::RequestFriendInfos() {
  // Queued and sent in one step: nothing may come between the reads and the batch call.
  RequestingCount = 0;
  QueueFriendRanking();
  // Raised once for each queued read, so the count stands at 5 when the batch is sent.
  ++RequestingCount;
  // This read can also be sent alone, so it has to be told to join the batch; the other four do so
  // by themselves.
  RequestInvitationList(true);
  ++RequestingCount;
  QueueMyInvitations();
  ++RequestingCount;
  QueueRecommendations();
  ++RequestingCount;
  QueueAllRanking();
  ++RequestingCount;
  m_context.Network().BatchRequest();
}

void FriendLists::QueueFriendRanking() {
  m_context.Network().RequestFriendRankings(
      m_context.Answer<RankingSchema>([this](auto ranking, NetworkErrorMessage message) {
        OnRanking(std::move(ranking), message, m_friendRankingDatas, false,
                  EventType::OnReceiveFriendRanking);
      }),
      true);
}

void FriendLists::QueueAllRanking() {
  m_context.Network().RequestAllRankings(
      m_context.Answer<RankingSchema>([this](auto ranking, NetworkErrorMessage message) {
        OnRanking(std::move(ranking), message, m_allRankingDatas, true,
                  EventType::OnReceiveAllRanking);
      }),
      true);
}

void FriendLists::RequestInvitationList(bool isBatch) {
  m_context.Network().RequestInvitationList(
      m_context.Answer<std::vector<PlayerSchema>>(
          [this](auto players, NetworkErrorMessage message) {
            // One handler serves both invitation lists; the list, the status and the event passed
            // here are what tell them apart from QueueMyInvitations.
            OnInvitations(std::move(players), message, m_currentInvitations,
                          Enums::InvitationStatus::Waiting, EventType::OnReceivedInvitation);
          }),
      isBatch);
}

void FriendLists::QueueMyInvitations() {
  m_context.Network().RequestMyInvitationList(
      m_context.Answer<std::vector<PlayerSchema>>(
          [this](auto players, NetworkErrorMessage message) {
            OnInvitations(std::move(players), message, m_pendingDatas,
                          Enums::InvitationStatus::Pending, EventType::OnReceivedMyInvitation);
          }),
      true);
}

void FriendLists::QueueRecommendations() {
  m_context.Network().RequestRecommendFriend(
      m_context.Answer<RecommendFriendSchema>(
          [this](auto recommended, NetworkErrorMessage message) {
            OnRecommend(std::move(recommended), message);
          }),
      true);
}

void FriendLists::OnInvitations(std::optional<std::vector<PlayerSchema>> players,
                                NetworkErrorMessage message, InvitationList& list,
                                Enums::InvitationStatus status, EventType event) {
  // A null body is treated as a failure: the list stays, the event still comes.
  if (message == NetworkErrorMessage::Success && players) {
    const size_t n = players->size();
    // Rows are reused by position. Going from 5 rows to 3 players drops the last two and rewrites
    // the rest; going from 3 to 5 rewrites three and appends two. A screen that holds a row
    // pointer therefore sees the new values.
    if (list.size() > n)
      list.resize(n);
    for (size_t i = 0; i < n; ++i) {
      if (i == list.size())
        list.push_back(std::make_shared<InvitationData>());
      // A reused row keeps its other fields (coins, request time).
      InvitationData& row = *list[i];
      const PlayerSchema& player = (*players)[i];
      row.Uid = player._id;
      row.UserName = player.name;
      row.ImageURI = InvitationPicture(player);
      row.StarCount = player.starCount;
      row.Status = status;
    }
  }
  m_context.Raise(event, EventArgs::Empty());
}

void FriendLists::OnRanking(std::optional<RankingSchema> ranking, NetworkErrorMessage message,
                            RankingList& list, bool isAllRanking, EventType event) {
  // An empty leaderboard counts as no news and leaves the earlier rows, unlike an empty invitation
  // or recommendation answer, which empties its list.
  if (message == NetworkErrorMessage::Success && ranking && !ranking->leaderboards.empty()) {
    list.clear();
    for (const RankingInfoSchema& entry : ranking->leaderboards) {
      // An entry without a player still gets a row, with default player fields, so its ranking
      // number is not lost.
      const PlayerSchema player = entry.player.value_or(PlayerSchema{});
      // Rows are built anew here, so a holder of an earlier row keeps the old values.
      auto row = std::make_shared<LeadboardData>();
      row->Uid = player._id;
      row->UserName = player.name;
      row->IconeString = RankingPicture(player);
      row->CoinCount = player.coinCount;
      row->StarCount = player.starCount;
      row->Ranking = entry.ranking;
      row->isAllRanking = isAllRanking;
      list.push_back(std::move(row));
    }
  }
  m_context.Raise(event, EventArgs::Empty());
}

void FriendLists::OnRecommend(std::optional<RecommendFriendSchema> recommended,
                              NetworkErrorMessage message) {
  if (message == NetworkErrorMessage::Success && recommended) {
    // Cleared for an empty answer too, so earlier recommendations do not linger.
    m_recommendFriendDatas.clear();
    for (const FriendInfoShcema& entry : recommended->friends) {
      const PlayerSchema player = entry.player.value_or(PlayerSchema{});
      auto row = std::make_shared<InvitationData>();
      row->Uid = player._id;
      row->UserName = player.name;
      row->ImageURI = RankingPicture(player);
      row->CoinCount = player.coinCount;
      row->StarCount = player.starCount;
      row->Status = Enums::InvitationStatus::None;
      m_recommendFriendDatas.push_back(std::move(row));
    }
  }
  m_context.Raise(EventType::OnReceiveRecommend, EventArgs::Empty());
}

void FriendLists::SortFriendRankingByStars() {
  // Friends with equal stars keep their present order: 5, 9, 5 becomes 9, 5, 5 with the two fives
  // in the same sequence. Only the rows move; their Ranking numbers stay as received.
  std::stable_sort(
      m_friendRankingDatas.begin(), m_friendRankingDatas.end(),
      [](const std::shared_ptr<LeadboardData>& a, const std::shared_ptr<LeadboardData>& b) {
        return a->StarCount > b->StarCount;
      });
}

bool FriendLists::CheckFriendListHasExist(const std::string& uid) const {
  // Looks only at the rows held now and sends no request, so the answer is false while the list is
  // empty.
  return HasUid(m_friendRankingDatas, uid);
}

bool FriendLists::CheckInvitationListHasExist(const std::string& uid) const {
  return HasUid(m_currentInvitations, uid);
}

bool FriendLists::CheckPendingListHasExist(const std::string& uid) const {
  return HasUid(m_pendingDatas, uid);
}

}  // namespace game
