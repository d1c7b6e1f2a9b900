#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Task.h"
#include "platform/render/Sprite.h"
#include "platform/ui/RectTransform.h"
#include "src/city/FriendData.h"
#include "src/framework/Enums.h"
#include "src/framework/EventArgs.h"
#include "src/slot/TabPage.h"
#include "src/social/LeadboardData.h"

namespace ui {
class Button;
class ComponentRegistry;
class Image;
class Toggle;
}  // namespace ui

namespace game {

class FriendListRow;
class RankingPage;
class SearchPage;
class StyledText;
class ViewPlayerLoopItem;

// Main tab 1, the friends: the friend ranking, the requests received and sent with the
// recommended players, and the all-player ranking, on three pages chosen by three toggles,
// with a search panel that can replace them. All five lists come from the game-data model's
// caches and are reloaded in one batch when the tab is shown at least 60 s (device clock)
// after the last completed reload, never in the tutorial. The page also holds the target
// city's pickers, which the hand-off reaches through this object: the friends who can be
// attacked instead of the server's target, the players to strike back at, and the visit of a
// friend from the friend ranking.
class FriendTabPage : public TabPage {
 public:
  static constexpr int32_t kDefaultRequestTimeCD = 60;

  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  // Template wiring.
  engine::Ref<ui::RectTransform> _friendListPageRect;
  engine::Ref<ui::RectTransform> _searchListPageRect;
  engine::Ref<SearchPage> _searchListPage;
  engine::Ref<RankingPage> _allRankingPage;
  engine::Ref<RankingPage> _friendRankingPage;
  engine::Ref<ui::Button> _searchFriendBtn;
  engine::Ref<ui::Button> _friendInvitationBtn;
  // Toggle looks by index: friend off, friend on, invitation on, invitation off,
  // all-ranking on, all-ranking off.
  std::vector<std::shared_ptr<const render::Sprite>> _toggleSprites;
  engine::Ref<ui::Toggle> _friendToggle;
  engine::Ref<ui::Toggle> _invitationToggle;
  engine::Ref<ui::Toggle> _allRankingToggle;
  engine::Ref<engine::GameObject> _redDots;
  engine::Ref<StyledText> _hintText;
  engine::Ref<ui::RectTransform> _friendPageFrinendListTransfrom;
  engine::Ref<ui::Image> _loadingIcon;
  engine::Ref<ui::RectTransform> _outerTransform;
  engine::Ref<ui::RectTransform> _innerTransform;
  engine::Ref<engine::GameObject> _recommendtListTitle;
  engine::Ref<ui::RectTransform> _recommendListTransform;
  engine::Ref<ViewPlayerLoopItem> _recommendFriendTemplate;
  engine::Ref<engine::GameObject> _friendRequestListTitle;
  engine::Ref<ui::RectTransform> _invitationListTransform;
  engine::Ref<ViewPlayerLoopItem> _requestFriendTemplate;
  engine::Ref<engine::GameObject> _friendPendingListTitle;
  engine::Ref<ui::RectTransform> _pendingListTransform;
  engine::Ref<ViewPlayerLoopItem> _pendingFriendTemplate;
  engine::Ref<engine::GameObject> _inviteFriendTitle;
  engine::Ref<engine::GameObject> _inviteFriendItem;
  engine::Ref<StyledText> _nofriendText;
  // Further rows of the three request lists are made from these; the engine cannot copy a
  // live object, so each row template has its template file beside it.
  engine::Prefab _requestFriendPrefab;
  engine::Prefab _pendingFriendPrefab;
  engine::Prefab _recommendFriendPrefab;

  // Minimum seconds between two automatic reloads; the scene may override it.
  int32_t _requestTimeCD = kDefaultRequestTimeCD;

  void Init() override;
  void Resume() override;
  void Pause() override;

  // Starts a reload of the five lists in one batch.
  void RequestFriendDatas();
  // Shows the current page from the caches.
  void SetFriendDatas();

  // Toggle handlers, with the toggle's new state.
  void OnFriendToggleChanged(bool isOn);
  void OnInvitationToggleChanged(bool isOn);
  void OnAllRankingToggleChanged(bool isOn);

  void OnClickedSearchFriend();
  void OnReturnToFriendListPage();
  // A received request answered from its row.
  void OnConfirmFriendInvitation(const std::string& uid, bool isAccept);
  // A recommended player invited from its row.
  void OnSendFriendInvitation(const std::string& uid, bool ignored);

  bool IsCurrentFriendPage() const { return _isCurrentFriendPage; }
  bool IsCurrentInvitationPage() const { return _isCurrentInvitationPage; }
  bool IsRequesting() const { return _isRequesting; }
  bool NeedForceUpdate() const { return _needForceUpdeate; }
  int64_t LastRequestFriendTime() const { return _lastRequestFriendTime; }
  // Index into _toggleSprites last set on each toggle's image (friend, invitation,
  // all-ranking); -1 before any.
  int ShownToggleSprite(size_t toggle) const { return m_shownSprite.at(toggle); }
  const std::vector<engine::Ref<ViewPlayerLoopItem>>& InvitationRows() const {
    return _invitationListItem;
  }
  const std::vector<engine::Ref<ViewPlayerLoopItem>>& PendingRows() const {
    return _pendingListItem;
  }
  const std::vector<engine::Ref<ViewPlayerLoopItem>>& RecommendRows() const {
    return _recommendListItem;
  }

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

 protected:
  void OnDestroy() override;

 private:
  enum class ListKind { Received, Pending, Recommend };
  enum class Lands { Request, FromTarget };

  void Subscribe();
  void Unsubscribe();
  void OnReceivedInvitationList(const EventArgs& args);
  void OnReceivedMyInvitationList(const EventArgs& args);
  void OnReceivedRecommendList(const EventArgs& args);
  void OnReceivedAllRankingList(const EventArgs& args);
  void OnReceiveFriendRankingList(const EventArgs& args);
  void OnPageRedDotsOnce(const EventArgs& args);
  void CheckRequests();

  void SetRequestList(ListKind kind, bool forceClose);
  void SetInviteFriendItem(bool forceClose);
  void SetAllRankingList(bool forceClose);
  void SetFriendList(bool forceClose);
  void SetPageRedDots();
  void SetToggleHierarchy(ui::Toggle* toggle, bool isOn);
  void SetToggleSprite(ui::Toggle* toggle, size_t toggleIndex, int spriteIndex);
  void SetTogglesInteractable(bool on);
  void LoadToggleSprites();
  void OnAcceptedOrCancelInvitation(bool success);
  void OnSendRecommendFriendInvitation(bool success);
  void ShowListPage();
  static int64_t DeviceNowSec();
  static void PlayClick();

  FriendListRow* MakeRow(engine::GameObject* container, size_t place);
  static void ClearRows(std::vector<engine::Ref<FriendListRow>>& rows);
  void ArmRow(FriendListRow& row, Enums::InteractFriendCityType type, Lands lands);
  void OnPick(FriendData chosen, Enums::InteractFriendCityType type, Lands lands);
  static engine::Task<void> OpenChosenCity(engine::Ref<FriendTabPage> self, FriendData chosen,
                                           Enums::InteractFriendCityType type, Lands lands,
                                           bool clickSoundFirst);

  std::vector<std::string> m_toggleSpriteAddresses;
  std::array<int, 3> m_shownSprite{-1, -1, -1};
  int64_t _lastRequestFriendTime = 0;
  bool _isCurrentFriendPage = false;
  bool _isCurrentInvitationPage = false;
  bool _isRequesting = false;
  bool _needForceUpdeate = false;
  bool m_subscribed = false;
  bool m_redDotsOnceSubscribed = false;
  engine::Event<>::Id m_onBackId{};
  std::vector<engine::Ref<ViewPlayerLoopItem>> _invitationListItem;
  std::vector<engine::Ref<ViewPlayerLoopItem>> _pendingListItem;
  std::vector<engine::Ref<ViewPlayerLoopItem>> _recommendListItem;
  bool m_isPicking = false;
};

}  // namespace game
