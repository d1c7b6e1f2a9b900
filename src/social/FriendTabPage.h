#pragma once

#include "src/framework/Enums.h"
#include "src/slot/TabPage.h"
#include "src/social/LeadboardData.h"

namespace game {

// Main tab 1, the friends, which holds the target-city page. So far the page root, which the
// controller slides into line, and the hand-off's set-up.
class FriendTabPage : public TabPage {
 public:
  void Init() override;
  void Resume() override;
  void Pause() override;

  // The target and revenge lists' rows; the lists have no rows yet, so these only log.
  void SetupFriendListInteractButton(Enums::InteractFriendCityType interactType);
  void SetupRevengeList();
  void SetupRevengeListActionButton(Enums::InteractFriendCityType revengeType);
  // The visit of a friend's city from the friend ranking's row.
  void VisitRankingFriend(const LeadboardData& row);
};

}  // namespace game
