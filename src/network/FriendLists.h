#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "src/framework/Enums.h"
#include "src/framework/EventType.h"
#include "src/network/NetworkErrorMessage.h"
#include "src/network/schemas/PlayerSchema.h"
#include "src/network/schemas/RankingSchema.h"
#include "src/network/schemas/RecommendFriendSchema.h"
#include "src/social/InvitationData.h"
#include "src/social/LeadboardData.h"

namespace game {

class GameDataContext;

// The five lists of the friends tab: the friend ranking (also the friend list), the
// all-player ranking, invitations received and sent, and recommended players. Rows are live
// objects the lists keep for the run; answers update them in place.
class FriendLists {
 public:
  using InvitationList = std::vector<std::shared_ptr<InvitationData>>;
  using RankingList = std::vector<std::shared_ptr<LeadboardData>>;

  explicit FriendLists(GameDataContext& context) : m_context(context) {}

  // Counted down by the friends page, one per list event.
  int32_t RequestingCount = 0;

  // The five reads as one batch; each answer, success or not, raises its list's event.
  void RequestFriendInfos();
  void RequestInvitationList(bool isBatch);

  bool CheckFriendListHasExist(const std::string& uid) const;
  bool CheckInvitationListHasExist(const std::string& uid) const;
  bool CheckPendingListHasExist(const std::string& uid) const;

  const RankingList& FriendRankingDatas() const { return m_friendRankingDatas; }
  // Most stars first. Stable, so players with equal counts keep the server's order and the
  // ranking, which shows this same list, does not reshuffle between rebuilds.
  void SortFriendRankingByStars();
  const RankingList& AllRankingDatas() const { return m_allRankingDatas; }
  const InvitationList& InvitationDatas() const { return m_currentInvitations; }
  const InvitationList& PendingDatas() const { return m_pendingDatas; }
  const InvitationList& RecommendFriendDatas() const { return m_recommendFriendDatas; }
  // Created empty and never filled.
  const std::vector<std::vector<int32_t>>& FriendLandDatas() const { return m_friendLandDatas; }

  // An invitation row's picture: a built-in portrait, else the social network's picture.
  static std::string InvitationPicture(const PlayerSchema& player);
  // A ranking or recommendation row's picture: the social picture for "fb...", else the text.
  static std::string RankingPicture(const PlayerSchema& player);

 private:
  void QueueFriendRanking();
  void QueueAllRanking();
  void QueueMyInvitations();
  void QueueRecommendations();
  void OnInvitations(std::optional<std::vector<PlayerSchema>> players, NetworkErrorMessage message,
                     InvitationList& list, Enums::InvitationStatus status, EventType event);
  void OnRanking(std::optional<RankingSchema> ranking, NetworkErrorMessage message,
                 RankingList& list, bool isAllRanking, EventType event);
  void OnRecommend(std::optional<RecommendFriendSchema> recommended, NetworkErrorMessage message);

  GameDataContext& m_context;
  std::vector<std::vector<int32_t>> m_friendLandDatas;
  InvitationList m_currentInvitations;
  InvitationList m_pendingDatas;
  RankingList m_allRankingDatas;
  InvitationList m_recommendFriendDatas;
  RankingList m_friendRankingDatas;
};

}  // namespace game
