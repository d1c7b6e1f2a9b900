#pragma once

#include <memory>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Task.h"
#include "src/city/FriendData.h"
#include "src/framework/Enums.h"
#include "src/slot/TabPage.h"

namespace ui {
class ComponentRegistry;
}

namespace game {

class FriendListRow;
class LeadboardData;

// Main tab 1, the friends, which holds the target-city page. So far the page root, which the
// controller slides into line, the hand-off's set-up, and the target-city page's pickers: the
// friends who can be attacked instead of the server's target, the players to strike back at,
// and the visit of a friend from the friend ranking.
class FriendTabPage : public TabPage {
 public:
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  void Init() override;
  void Resume() override;
  void Pause() override;

  // Rebuilds the change-target rows from the friend ranking, most stars first: every friend
  // but the player who has a city left to attack.
  void SetupInteractList();
  // Arms the change-target rows and the server's own target entry for `interactType`.
  void SetupFriendListInteractButton(Enums::InteractFriendCityType interactType);
  // Rebuilds the revenge rows from FriendCityManager::RevengeListDatas.
  void SetupRevengeList();
  // Arms the revenge rows; the tutorial's types show one made-up row that cannot be picked.
  void SetupRevengeListActionButton(Enums::InteractFriendCityType revengeType);
  // The "^text_visit" button of a friend's row on the friend ranking.
  void VisitRankingFriend(const LeadboardData& row);

  // The pickers' scene parts.
  engine::Ref<engine::GameObject> _interactPageFrinendListTransfrom;
  engine::Prefab _friendInteractTemplate;
  engine::Ref<engine::GameObject> _attackRevengePageFrinendListTransfrom;
  engine::Ref<engine::GameObject> _targetTitle;
  engine::Ref<FriendListRow> _targetData;

  // The change-target rows in order, and for each the index of its player in the ranking.
  std::vector<engine::Ref<FriendListRow>> _interactFriendListDatas;
  std::vector<int32_t> _interactFriendListIndexs;
  std::vector<engine::Ref<FriendListRow>> _attackRevengeFriendListDatas;

  // True from a pick until its city is open (or the pick has failed).
  bool IsPicking() const { return m_isPicking; }

 private:
  enum class Lands { Request, FromTarget };

  FriendListRow* MakeRow(engine::GameObject* container, size_t place);
  static void ClearRows(std::vector<engine::Ref<FriendListRow>>& rows);
  void ArmRow(FriendListRow& row, Enums::InteractFriendCityType type, Lands lands);
  void OnPick(FriendData chosen, Enums::InteractFriendCityType type, Lands lands);
  static engine::Task<void> OpenChosenCity(engine::Ref<FriendTabPage> self, FriendData chosen,
                                           Enums::InteractFriendCityType type, Lands lands,
                                           bool clickSoundFirst);

  bool m_isPicking = false;
};

}  // namespace game
