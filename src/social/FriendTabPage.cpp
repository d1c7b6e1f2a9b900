/*
 * Runs the friends tab: three toggled views over lists held by the game data model, and the player
 * rows that open another player's city. A reload hides the views, locks the toggles and asks the
 * model for fresh lists; the answers are counted down and the current view is then drawn from the
 * model. Init must run before the tab is shown, while Resume and Pause add and remove the event
 * handlers. Picking a player is guarded separately from reloading: it fills the shared
 * FriendCityManager, waits for the city and then opens its page.
 */
#include "src/social/FriendTabPage.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "platform/engine/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/Toggle.h"
#include "src/city/FriendCityController.h"
#include "src/city/FriendCityManager.h"
#include "src/framework/AudioModule.h"
#include "src/framework/DataTableModule.h"
#include "src/framework/EventModule.h"
#include "src/framework/Extension.h"
#include "src/framework/GameCore.h"
#include "src/framework/GameUtility.h"
#include "src/framework/I18N.h"
#include "src/framework/Portraits.h"
#include "src/framework/SpriteLoader.h"
#include "src/framework/StyledText.h"
#include "src/framework/UIController.h"
#include "src/framework/ui/AlertPopup.h"
#include "src/network/GameDataContext.h"
#include "src/network/GameDataModule.h"
#include "src/network/NetworkModule.h"
#include "src/network/PlayerDataController.h"
#include "src/slot/TabButton.h"
#include "src/slot/TabButtonGroup.h"
#include "src/social/FriendListRow.h"
#include "src/social/InvitationManager.h"
#include "src/social/LeadboardData.h"
#include "src/social/RankingPage.h"
#include "src/social/SearchPage.h"
#include "src/social/ViewPlayerLoopItem.h"
#include "src/startup/FirebaseManager.h"
#include "src/tutorial/TutorialManager.h"

namespace game {

namespace {

// These values index m_shownSprite and must keep the order of the toggles array in
// LoadToggleSprites.
enum ToggleIndex : size_t { kFriend = 0, kInvitation = 1, kAllRanking = 2 };

// Sprites of _toggleSprites, in the order of the toggle table.
constexpr int kFriendOff = 0;
// The friend pair lists its off sprite first while the other two pairs list the on sprite first,
// so an index can't be worked out from the toggle's number.
constexpr int kFriendOn = 1;
constexpr int kInvitationOn = 2;
constexpr int kInvitationOff = 3;
constexpr int kAllRankingOn = 4;
constexpr int kAllRankingOff = 5;

// A static list gives callers something that outlives the call to point at when there is no model.
const FriendLists::InvitationList& EmptyInvitations() {
  static const FriendLists::InvitationList empty;
  return empty;
}

const FriendLists::RankingList& EmptyRanking() {
  static const FriendLists::RankingList empty;
  return empty;
}

GameDataModule* Model() {
  return GameCore::GameData();
}

TabButtonGroup* TabBar() {
  UIController* controller = UIController::Instance();
  return controller != nullptr ? controller->TabBtnGroup() : nullptr;
}

// The tutorial counts as running when either the static check or the instance's own flag says so.
bool InTutorial() {
  if (TutorialManager::IsInTutorial())
    return true;
  const TutorialManager* manager = TutorialManager::Instance();
  return manager != nullptr && manager->InTutorial;
}

void SetLabel(ui::TextLabel* label, const std::string& text) {
  if (label != nullptr)
    label->SetText(text);
}

using InteractType = Enums::InteractFriendCityType;

// Whole division by this turns stars into a 0-based city index: 0 to 19 stars give city 0, 20 to
// 39 give city 1, and 45 give city 2.
constexpr int32_t kStarsPerCity = 20;
// The tutorial's made-up attacker wears this row of the portrait table.
constexpr int32_t kTutorialPortraitRow = 2;

// The caption is taken from the button's first child, so the order of children in the template
// matters.
StyledText* ButtonLabel(ui::Button* button) {
  if (button == nullptr || button->GetGameObject().ChildCount() == 0)
    return nullptr;
  return button->GetGameObject().GetChild(0).GetComponent<StyledText>();
}

// The name is kept in the data as well as on the label, because RecordOf copies it from the data
// when the row is picked.
void SetPlayerName(FriendData& data, const std::string& name) {
  data.UserName = name;
  if (ui::TextLabel* label = data.UserNameText.Get())
    label->SetText(name);
}

// The portrait by the loader's rule for other players' texts; the row's own callback, so a
// picture that arrives after the row was rebuilt away is dropped.
void ShowPortrait(FriendListRow& row, const std::string& portrait, bool builtin) {
  ui::Image* image = row.Data.FriendImage.Get();
  if (image == nullptr)
    return;
  // Cleared before loading, so the row doesn't show the template's picture while it waits, or when
  // there is no portrait at all.
  image->SetSprite(nullptr);
  SpriteLoader* sprites = GameCore::SpriteLoader();
  if (sprites == nullptr || portrait.empty())
    return;
  // The row owns the callback, but its image could be gone while the row still lives, so the image
  // is looked up again on arrival.
  engine::Ref<ui::Image> target(image);
  SpriteCallBack arrived{&row, [target](std::shared_ptr<const render::Sprite> sprite) {
                           if (ui::Image* alive = target.Get())
                             alive->SetSprite(std::move(sprite));
                         }};
  // A built-in portrait is a sprite address from the portrait table; a text from a player's record
  // goes through LoadPortrait instead.
  if (builtin)
    sprites->TryGetSprite(portrait, std::move(arrived));
  else
    sprites->LoadPortrait(portrait, std::move(arrived));
}

// The record's fields, without the row's widgets: the target is a player, not a row.
FriendData RecordOf(const FriendData& row) {
  // Index and FacebookID are no constructor arguments and are copied by hand. A field added to
  // FriendData has to be copied here too, or it is lost when a row is picked.
  FriendData record(row.UID, row.UserName, row.NowCityIndex, row.FriendImageID, row.ShieldCount,
                    row.StarCount);
  record.Index = row.Index;
  record.FacebookID = row.FacebookID;
  return record;
}

// Gives an empty text when the table or its row is missing, which ShowPortrait turns into a blank
// picture.
std::string TutorialPortrait() {
  const DataTableModule* tables = DataTableModule::Active();
  const auto* portraits = tables ? tables->GetDataTable<Portraits>() : nullptr;
  if (portraits != nullptr) {
    if (auto row = portraits->GetDataRow(kTutorialPortraitRow))
      return row->IconName();
  }
  engine::Log::Warning("[FriendTab] no portrait in row " + std::to_string(kTutorialPortraitRow));
  return "";
}

}  // namespace

// The quoted names are the template's keys and must match it letter for letter, odd spellings
// included.
void FriendTabPage::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  registry.Declare<FriendTabPage>("FriendTabPage")
      .Reference("_friendListPageRect", &FriendTabPage::_friendListPageRect)
      .Reference("_searchListPageRect", &FriendTabPage::_searchListPageRect)
      .Reference("_searchListPage", &FriendTabPage::_searchListPage)
      .Reference("_allRankingPage", &FriendTabPage::_allRankingPage)
      .Reference("_friendRankingPage", &FriendTabPage::_friendRankingPage)
      .Reference("_searchFriendBtn", &FriendTabPage::_searchFriendBtn)
      .Reference("_friendInvitationBtn", &FriendTabPage::_friendInvitationBtn)
      .Property<std::vector<std::string>>(
          "_toggleSprites", [](const FriendTabPage& page) { return page.m_toggleSpriteAddresses; },
          [](FriendTabPage& page, const std::vector<std::string>& addresses) {
            // Only the addresses are stored at this point; LoadToggleSprites turns them into
            // sprites when Init runs.
            page.m_toggleSpriteAddresses = addresses;
          },
          ui::TemplateProperty::Asset::SpriteAddress)
      .Reference("_friendToggle", &FriendTabPage::_friendToggle)
      .Reference("_invitationToggle", &FriendTabPage::_invitationToggle)
      .Reference("_allRankingToggle", &FriendTabPage::_allRankingToggle)
      .Reference("_redDots", &FriendTabPage::_redDots)
      .Reference("_hintText", &FriendTabPage::_hintText)
      .Reference("_friendPageFrinendListTransfrom", &FriendTabPage::_friendPageFrinendListTransfrom)
      .Reference("_loadingIcon", &FriendTabPage::_loadingIcon)
      .Reference("_outerTransform", &FriendTabPage::_outerTransform)
      .Reference("_innerTransform", &FriendTabPage::_innerTransform)
      .Reference("_recommendtListTitle", &FriendTabPage::_recommendtListTitle)
      .Reference("_recommendListTransform", &FriendTabPage::_recommendListTransform)
      .Reference("_recommendFriendTemplate", &FriendTabPage::_recommendFriendTemplate)
      .Reference("_friendRequestListTitle", &FriendTabPage::_friendRequestListTitle)
      .Reference("_invitationListTransform", &FriendTabPage::_invitationListTransform)
      .Reference("_requestFriendTemplate", &FriendTabPage::_requestFriendTemplate)
      .Reference("_friendPendingListTitle", &FriendTabPage::_friendPendingListTitle)
      .Reference("_pendingListTransform", &FriendTabPage::_pendingListTransform)
      .Reference("_pendingFriendTemplate", &FriendTabPage::_pendingFriendTemplate)
      .Reference("_inviteFriendTitle", &FriendTabPage::_inviteFriendTitle)
      .Reference("_inviteFriendItem", &FriendTabPage::_inviteFriendItem)
      .Reference("_nofriendText", &FriendTabPage::_nofriendText)
      .TemplateField("_requestFriendPrefab", &FriendTabPage::_requestFriendPrefab)
      .TemplateField("_pendingFriendPrefab", &FriendTabPage::_pendingFriendPrefab)
      .TemplateField("_recommendFriendPrefab", &FriendTabPage::_recommendFriendPrefab)
      .Field("_requestTimeCD", &FriendTabPage::_requestTimeCD)
      .Reference("_interactPageFrinendListTransfrom",
                 &FriendTabPage::_interactPageFrinendListTransfrom)
      .TemplateField("_friendInteractTemplate", &FriendTabPage::_friendInteractTemplate)
      .Reference("_attackRevengePageFrinendListTransfrom",
                 &FriendTabPage::_attackRevengePageFrinendListTransfrom)
      .Reference("_targetTitle", &FriendTabPage::_targetTitle)
      .Reference("_targetData", &FriendTabPage::_targetData);
}

// ---- life cycle ----

void FriendTabPage::Init() {
  // The handlers are added, not replaced, so running Init a second time would add them again.
  if (ui::Button* share = _friendInvitationBtn.Get())
    share->onClick.Add(this, [] { InvitationManager::Instance().SendUrlInvitation(); });
  if (ui::Button* search = _searchFriendBtn.Get())
    search->onClick.Add(this, [this] { OnClickedSearchFriend(); });
  if (ui::Toggle* toggle = _friendToggle.Get())
    toggle->onValueChanged.Add(this, [this](bool on) { OnFriendToggleChanged(on); });
  if (ui::Toggle* toggle = _invitationToggle.Get())
    toggle->onValueChanged.Add(this, [this](bool on) { OnInvitationToggleChanged(on); });
  if (ui::Toggle* toggle = _allRankingToggle.Get())
    toggle->onValueChanged.Add(this, [this](bool on) { OnAllRankingToggleChanged(on); });
  LoadToggleSprites();

  if (RankingPage* all = _allRankingPage.Get()) {
    // The ranking page keeps this action, so it holds a checked reference to the tab and does
    // nothing once the tab is gone.
    all->RequestFriendAction = [self = engine::Ref<FriendTabPage>(this)] {
      if (FriendTabPage* page = self.Get())
        page->RequestFriendDatas();
    };
  }
  if (FriendCityManager* manager = FriendCityManager::Instance())
    manager->Init();

  GameUtility::SetObjectActive(_searchListPageRect, false);
  // Each pool starts with the row already placed in the page as its row 0, so SetRequestList makes
  // copies from the second entry on.
  _invitationListItem = {_requestFriendTemplate};
  _pendingListItem = {_pendingFriendTemplate};
  _recommendListItem = {_recommendFriendTemplate};

  SetPageRedDots();
  const GameDataModule* model = Model();
  // This subscription stands apart from Subscribe, because the red dots have to follow the
  // pop-up's read even while the tab isn't displayed. It fires once, and the flag records whether
  // it is still waiting.
  if (model != nullptr && !model->InvitationDatas().empty() && !m_redDotsOnceSubscribed) {
    // The start-up request pop-up reads the list again when it closes.
    if (EventModule* events = GameCore::Event()) {
      events->Subscribe(EventType::OnReceivedInvitation,
                        EventModule::EventHandle::Bind<&FriendTabPage::OnPageRedDotsOnce>(this),
                        true);
      m_redDotsOnceSubscribed = true;
    }
  }
  // Starts on the invitation view. The toggle's handler treats that view as already current, so
  // turning the toggle on again doesn't draw it a second time.
  _isCurrentInvitationPage = true;
}

// Reads the lists again when the last draw is old enough: with a gap of 60, lists drawn at second
// 1000 are reloaded from second 1060 on. A last time of 0, left by opening the search, makes the
// next display reload.
void FriendTabPage::Resume() {
  // Comes before any reload, so the handlers are in place when the answers arrive.
  Subscribe();
  // During the tutorial the tab still listens for answers but starts no reload by itself.
  if (InTutorial())
    return;
  // A reload whose answers were lost while the tab was away would keep the loading look
  // and the inert toggles until the next 60 s; it starts again at once instead.
  if (_isRequesting || DeviceNowSec() >= _lastRequestFriendTime + _requestTimeCD)
    RequestFriendDatas();
}

// Leaves the tab on its list page, so it doesn't come back with the search open. A reload under
// way is not cancelled: _isRequesting stays set, and Resume starts the reload over.
void FriendTabPage::Pause() {
  Unsubscribe();
  GameUtility::SetObjectActive(_searchListPageRect, false);
  GameUtility::SetObjectActive(_friendListPageRect, true);
  UIController* controller = UIController::Instance();
  const SwipeHandler* swipe = controller != nullptr ? controller->SwipeHandler.Get() : nullptr;
  // Opening the search pauses the tab bar, so leaving the tab from there has to resume it. That is
  // done only while the swipe handler can trigger.
  if (swipe != nullptr && swipe->CanTrigger) {
    if (TabButtonGroup* bar = TabBar())
      bar->Resume();
  }
}

void FriendTabPage::OnDestroy() {
  Unsubscribe();
  // Pause doesn't touch the one-time handler, so it has to be removed here if it hasn't fired;
  // otherwise the event module would keep a handler bound to a destroyed page.
  if (m_redDotsOnceSubscribed) {
    if (EventModule* events = GameCore::Event())
      events->Unsubscribe(EventType::OnReceivedInvitation,
                          EventModule::EventHandle::Bind<&FriendTabPage::OnPageRedDotsOnce>(this));
    m_redDotsOnceSubscribed = false;
  }
  TabPage::OnDestroy();
}

void FriendTabPage::Subscribe() {
  // A second set of handlers would count each answer twice in CheckRequests and end a reload too
  // early.
  if (m_subscribed)
    return;
  if (EventModule* events = GameCore::Event()) {
    using Handle = EventModule::EventHandle;
    events->Subscribe(EventType::OnReceivedInvitation,
                      Handle::Bind<&FriendTabPage::OnReceivedInvitationList>(this), false);
    events->Subscribe(EventType::OnReceivedMyInvitation,
                      Handle::Bind<&FriendTabPage::OnReceivedMyInvitationList>(this), false);
    events->Subscribe(EventType::OnReceiveRecommend,
                      Handle::Bind<&FriendTabPage::OnReceivedRecommendList>(this), false);
    events->Subscribe(EventType::OnReceiveAllRanking,
                      Handle::Bind<&FriendTabPage::OnReceivedAllRankingList>(this), false);
    events->Subscribe(EventType::OnReceiveFriendRanking,
                      Handle::Bind<&FriendTabPage::OnReceiveFriendRankingList>(this), false);
  }
  // The id is kept because OnBack removes a handler by it.
  if (SearchPage* search = _searchListPage.Get())
    m_onBackId = search->OnBack.Add(this, [this] { OnReturnToFriendListPage(); });
  m_subscribed = true;
}

// Mirrors Subscribe: an event added there has to be removed here with the same bound method.
void FriendTabPage::Unsubscribe() {
  if (!m_subscribed)
    return;
  if (EventModule* events = GameCore::Event()) {
    using Handle = EventModule::EventHandle;
    events->Unsubscribe(EventType::OnReceivedInvitation,
                        Handle::Bind<&FriendTabPage::OnReceivedInvitationList>(this));
    events->Unsubscribe(EventType::OnReceivedMyInvitation,
                        Handle::Bind<&FriendTabPage::OnReceivedMyInvitationList>(this));
    events->Unsubscribe(EventType::OnReceiveRecommend,
                        Handle::Bind<&FriendTabPage::OnReceivedRecommendList>(this));
    events->Unsubscribe(EventType::OnReceiveAllRanking,
                        Handle::Bind<&FriendTabPage::OnReceivedAllRankingList>(this));
    events->Unsubscribe(EventType::OnReceiveFriendRanking,
                        Handle::Bind<&FriendTabPage::OnReceiveFriendRankingList>(this));
  }
  if (SearchPage* search = _searchListPage.Get())
    search->OnBack.Remove(m_onBackId);
  m_subscribed = false;
}

// ---- the reload ----

void FriendTabPage::RequestFriendDatas() {
  // The flag goes up first: the toggle handlers return early while it is set, and it stays set
  // until CheckRequests counts down to 0.
  _isRequesting = true;
  SetTogglesInteractable(false);
  // What is hidden from here on comes back in SetFriendDatas, as far as the current view needs it.
  GameUtility::SetObjectActive(_nofriendText, false);
  GameUtility::SetObjectActive(_friendPageFrinendListTransfrom, false);
  GameUtility::SetObjectActive(_allRankingPage, false);
  GameUtility::SetObjectActive(_friendRankingPage, false);
  GameUtility::SetObjectActive(_searchFriendBtn, false);
  GameUtility::SetObjectActive(_loadingIcon, true);
  if (GameDataModule* model = Model())
    model->RequestFriendInfos();
}

// This handler and the four after it ignore their arguments. It doesn't matter which list arrived,
// since the page reads its lists from the model once it draws.
void FriendTabPage::OnReceivedInvitationList(const EventArgs&) {
  CheckRequests();
}
void FriendTabPage::OnReceivedMyInvitationList(const EventArgs&) {
  CheckRequests();
}
void FriendTabPage::OnReceivedRecommendList(const EventArgs&) {
  CheckRequests();
}
void FriendTabPage::OnReceivedAllRankingList(const EventArgs&) {
  CheckRequests();
}
void FriendTabPage::OnReceiveFriendRankingList(const EventArgs&) {
  CheckRequests();
}

void FriendTabPage::OnPageRedDotsOnce(const EventArgs&) {
  // The event module has already dropped the one-time subscription by now, so only the flag is
  // cleared and OnDestroy has nothing left to remove.
  m_redDotsOnceSubscribed = false;
  SetPageRedDots();
}

// An answer that belongs to no reload of this page (the received list is also read when the
// start-up request pop-up closes) takes the counter one lower: below 0 outside a reload, so
// the page is shown again; during one, the page shows one answer early and again at the last.
void FriendTabPage::CheckRequests() {
  GameDataModule* model = Model();
  if (model == nullptr)
    return;
  // This is a reference to the model's own counter, so the decrement is seen by whoever else reads
  // it.
  int32_t& count = model->RequestingCount();
  count -= 1;
  // With three answers due, the first two leave 2 and 1 and return below; the third leaves 0, ends
  // the reload and draws. The toggles are released before the draw, because SetFriendDatas may
  // start another reload that locks them again.
  if (count == 0) {
    _isRequesting = false;
    SetTogglesInteractable(true);
  } else if (_isRequesting) {
    return;
  }
  // The time is taken when the lists are drawn and not when they were asked for, so a slow answer
  // doesn't shorten the gap before the next reload.
  _lastRequestFriendTime = DeviceNowSec();
  SetFriendDatas();
}

// Draws the current view from the model's lists. The setters run for the other views as well, with
// forceClose set, which is how the view just left gets hidden. The all-ranking view has no flag of
// its own: it is current when the other two flags are false.
void FriendTabPage::SetFriendDatas() {
  const bool friendPage = _isCurrentFriendPage;
  const bool invitationPage = _isCurrentInvitationPage;
  const bool allRankingPage = !friendPage && !invitationPage;
  SetRequestList(ListKind::Received, !invitationPage);
  SetRequestList(ListKind::Pending, !invitationPage);
  SetRequestList(ListKind::Recommend, !invitationPage);
  SetInviteFriendItem(!invitationPage);
  SetAllRankingList(!allRankingPage);
  SetFriendList(!friendPage);
  GameUtility::SetObjectActive(_searchFriendBtn, invitationPage);

  SetPageRedDots();
  GameUtility::SetObjectActive(_loadingIcon, false);
  GameUtility::SetObjectActive(_friendPageFrinendListTransfrom, true);

  RankingPage* all = _allRankingPage.Get();
  // A pending mark starts a new reload right after this draw. If both marks are set, only the
  // ranking page's is used up now; the other waits for the draw that ends this reload.
  if (all != nullptr && all->NeedUpdated) {
    RequestFriendDatas();
    all->NeedUpdated = false;
  } else if (_needForceUpdeate) {
    RequestFriendDatas();
    _needForceUpdeate = false;
  }
}

// ---- the lists ----

void FriendTabPage::SetRequestList(ListKind kind, bool forceClose) {
  // The switch gathers the parts that differ between the three lists, and the code after it is
  // shared. A new kind has to set the pool and the prefab, which are used below without a null
  // check.
  const GameDataModule* model = Model();
  std::vector<engine::Ref<ViewPlayerLoopItem>>* pool = nullptr;
  // Starts at the shared empty list, so a missing model hides the rows and needs no special case
  // later.
  const FriendLists::InvitationList* list = &EmptyInvitations();
  ViewPlayerLoopItem* rowTemplate = nullptr;
  const engine::Prefab* prefab = nullptr;
  ui::RectTransform* container = nullptr;
  engine::GameObject* title = nullptr;
  std::function<void(const std::string&, bool)> action;
  switch (kind) {
    case ListKind::Received:
      pool = &_invitationListItem;
      list = model != nullptr ? &model->InvitationDatas() : list;
      rowTemplate = _requestFriendTemplate.Get();
      prefab = &_requestFriendPrefab;
      container = _invitationListTransform.Get();
      title = _friendRequestListTitle.Get();
      // A row keeps this action beyond the call, so it reaches the page through a checked
      // reference.
      action = [self = engine::Ref<FriendTabPage>(this)](const std::string& uid, bool accept) {
        if (FriendTabPage* page = self.Get())
          page->OnConfirmFriendInvitation(uid, accept);
      };
      break;
    case ListKind::Pending:
      // The action stays empty for pending rows: they show a request and answer nothing.
      pool = &_pendingListItem;
      list = model != nullptr ? &model->PendingDatas() : list;
      rowTemplate = _pendingFriendTemplate.Get();
      prefab = &_pendingFriendPrefab;
      container = _pendingListTransform.Get();
      title = _friendPendingListTitle.Get();
      break;
    case ListKind::Recommend:
      pool = &_recommendListItem;
      list = model != nullptr ? &model->RecommendFriendDatas() : list;
      rowTemplate = _recommendFriendTemplate.Get();
      prefab = &_recommendFriendPrefab;
      container = _recommendListTransform.Get();
      title = _recommendtListTitle.Get();
      action = [self = engine::Ref<FriendTabPage>(this)](const std::string& uid, bool accept) {
        if (FriendTabPage* page = self.Get())
          page->OnSendFriendInvitation(uid, accept);
      };
      break;
  }
  // Rows are added, never removed: a shorter list hides the rows beyond it.
  while (pool->size() < list->size()) {
    // A copy goes beside the template row when that row has a parent; the container is the
    // fallback.
    engine::GameObject* parent = container != nullptr ? &container->GetGameObject() : nullptr;
    if (rowTemplate != nullptr && rowTemplate->GetGameObject().GetParent() != nullptr)
      parent = rowTemplate->GetGameObject().GetParent();
    if (parent == nullptr || !prefab->IsValid()) {
      engine::Log::Error("[FriendTab] no row template to add a list row from");
      // The pool may now be shorter than the list. The loop below walks the pool, so the entries
      // without a row are simply not shown.
      break;
    }
    engine::GameObject& row = engine::Instantiate(*prefab, *parent);
    // The entry is added even when the copy has no ViewPlayerLoopItem. The pool must grow on each
    // pass or the loop wouldn't end, and the loop below skips null rows.
    pool->emplace_back(row.GetComponent<ViewPlayerLoopItem>());
  }
  // Row i shows entry i, a match OnConfirmFriendInvitation relies on to find the row of a uid.
  // With five rows and three entries, rows 0 to 2 are filled and rows 3 and 4 are hidden.
  for (size_t i = 0; i < pool->size(); ++i) {
    ViewPlayerLoopItem* row = (*pool)[i].Get();
    if (row == nullptr)
      continue;
    const bool shown = !forceClose && i < list->size();
    if (shown) {
      row->SetData((*list)[i], static_cast<int>(i), {});
      row->OnConfirmInvitation = action;
    }
    row->GetGameObject().SetActive(shown);
  }
  // The title goes away with its view, and also when the list is empty.
  GameUtility::SetObjectActive(title, !forceClose && !list->empty());
}

void FriendTabPage::SetInviteFriendItem(bool forceClose) {
  GameUtility::SetObjectActive(_inviteFriendTitle, !forceClose);
  GameUtility::SetObjectActive(_inviteFriendItem, !forceClose);
}

// Closing only hides the page. It needs no refresh while hidden, because switching back to it runs
// SetFriendDatas, which fills it again.
void FriendTabPage::SetAllRankingList(bool forceClose) {
  GameUtility::SetObjectActive(_allRankingPage, !forceClose);
  if (forceClose)
    return;
  if (RankingPage* all = _allRankingPage.Get()) {
    const GameDataModule* model = Model();
    all->SetupRankingData(model != nullptr ? model->AllRankingDatas() : EmptyRanking());
  }
}

void FriendTabPage::SetFriendList(bool forceClose) {
  GameUtility::SetObjectActive(_friendRankingPage, !forceClose);
  const GameDataModule* model = Model();
  const FriendLists::RankingList& ranking =
      model != nullptr ? model->FriendRankingDatas() : EmptyRanking();
  // The player alone in the ranking has no friends; an empty ranking (never read) says
  // nothing.
  GameUtility::SetObjectActive(_nofriendText, !forceClose && ranking.size() == 1);
  // The hint above is set before this return, so leaving the friends view hides it too.
  if (forceClose)
    return;
  if (RankingPage* friends = _friendRankingPage.Get())
    friends->SetupRankingData(ranking);
  // The attack rows come from the same ranking, so they are rebuilt whenever the friends view is
  // drawn.
  SetupInteractList();
}

// The tab bar's dot and the page's own dot are set from one count, so they agree. The bar is
// optional, and the page's dot is set without it.
void FriendTabPage::SetPageRedDots() {
  const GameDataModule* model = Model();
  const size_t count = model != nullptr ? model->InvitationDatas().size() : 0;
  const std::string text = Extension::ToKMB(static_cast<int64_t>(count));
  if (TabButtonGroup* bar = TabBar()) {
    if (TabButton* button = bar->GoFriendPageButton()) {
      GameUtility::SetObjectActive(button->RedDotObj, count > 0);
      SetLabel(button->HintText.Get(), text);
    }
  }
  GameUtility::SetObjectActive(_redDots, count > 0);
  SetLabel(_hintText.Get(), text);
}

// ---- toggles ----

void FriendTabPage::OnFriendToggleChanged(bool isOn) {
  // Changes during a reload are dropped, since the views are hidden and will be drawn when the
  // answers are in.
  if (_isRequesting)
    return;
  ui::Toggle* toggle = _friendToggle.Get();
  SetToggleHierarchy(toggle, isOn);
  // Turning off only restores the look. The toggle that turns on draws the new view, so switching
  // from one to another draws once.
  if (!isOn) {
    SetToggleSprite(toggle, kFriend, kFriendOff);
    return;
  }
  if (_isCurrentFriendPage)
    return;
  PlayClick();
  SetToggleSprite(toggle, kFriend, kFriendOn);
  // SetFriendDatas reads these flags to choose the view, so they must be set before the call.
  _isCurrentFriendPage = true;
  _isCurrentInvitationPage = false;
  // A switch draws from the lists already in the model and asks the server for nothing, unless a
  // pending mark starts a reload.
  SetFriendDatas();
}

void FriendTabPage::OnInvitationToggleChanged(bool isOn) {
  if (_isRequesting)
    return;
  ui::Toggle* toggle = _invitationToggle.Get();
  SetToggleHierarchy(toggle, isOn);
  if (!isOn) {
    SetToggleSprite(toggle, kInvitation, kInvitationOff);
    return;
  }
  // The view is already shown, so there is no click sound and no second draw.
  if (_isCurrentInvitationPage)
    return;
  PlayClick();
  SetToggleSprite(toggle, kInvitation, kInvitationOn);
  _isCurrentFriendPage = false;
  _isCurrentInvitationPage = true;
  SetFriendDatas();
}

void FriendTabPage::OnAllRankingToggleChanged(bool isOn) {
  if (_isRequesting)
    return;
  ui::Toggle* toggle = _allRankingToggle.Get();
  SetToggleHierarchy(toggle, isOn);
  if (!isOn) {
    SetToggleSprite(toggle, kAllRanking, kAllRankingOff);
    return;
  }
  // With both flags false the all-ranking view is already the current one.
  if (!_isCurrentFriendPage && !_isCurrentInvitationPage)
    return;
  PlayClick();
  SetToggleSprite(toggle, kAllRanking, kAllRankingOn);
  _isCurrentFriendPage = false;
  _isCurrentInvitationPage = false;
  SetFriendDatas();
}

// The toggle that is on draws above the others: it moves under the inner parent, an off one
// back under the outer parent as its first child.
void FriendTabPage::SetToggleHierarchy(ui::Toggle* toggle, bool isOn) {
  if (toggle == nullptr)
    return;
  engine::GameObject& object = toggle->GetGameObject();
  ui::RectTransform* parent = isOn ? _innerTransform.Get() : _outerTransform.Get();
  if (parent == nullptr)
    return;
  object.SetParent(&parent->GetGameObject());
  if (!isOn)
    object.SetAsFirstSibling();
}

void FriendTabPage::SetToggleSprite(ui::Toggle* toggle, size_t toggleIndex, int spriteIndex) {
  // Recorded before the checks, so a look whose sprite hasn't loaded yet is remembered and
  // LoadToggleSprites can put it on later.
  m_shownSprite.at(toggleIndex) = spriteIndex;
  if (toggle == nullptr)
    return;
  auto* image = toggle->GetGameObject().GetComponent<ui::Image>();
  // A negative number becomes a huge index here and fails the range check below, leaving the
  // picture as it is.
  const size_t index = static_cast<size_t>(spriteIndex);
  if (image != nullptr && index < _toggleSprites.size() && _toggleSprites[index])
    image->SetSprite(_toggleSprites[index]);
}

// During a reload the toggles take no tap at all, so a tap can't leave a toggle on over
// another page.
void FriendTabPage::SetTogglesInteractable(bool on) {
  for (ui::Toggle* toggle : {_friendToggle.Get(), _invitationToggle.Get(), _allRankingToggle.Get()})
    if (toggle != nullptr)
      toggle->interactable = on;
}

void FriendTabPage::LoadToggleSprites() {
  // Sized up front with empty slots, because the sprites may arrive in another order than they
  // were asked for and each is stored by its index.
  _toggleSprites.assign(m_toggleSpriteAddresses.size(), nullptr);
  SpriteLoader* sprites = GameCore::SpriteLoader();
  if (sprites == nullptr)
    return;
  for (size_t i = 0; i < m_toggleSpriteAddresses.size(); ++i) {
    if (m_toggleSpriteAddresses[i].empty())
      continue;
    sprites->TryGetSprite(
        m_toggleSpriteAddresses[i],
        SpriteCallBack(*this, [this, i](std::shared_ptr<const render::Sprite> sprite) {
          // Guards against the list having been sized anew, and smaller, since this sprite was
          // asked for.
          if (i >= _toggleSprites.size())
            return;
          _toggleSprites[i] = std::move(sprite);
          // A look chosen before its sprite arrived is put on now.
          ui::Toggle* toggles[] = {_friendToggle.Get(), _invitationToggle.Get(),
                                   _allRankingToggle.Get()};
          // If the friend toggle went on before sprite 1 was loaded, m_shownSprite[0] is 1, and
          // the arrival of sprite 1 puts it on that toggle. Toggles waiting for another sprite are
          // left alone.
          for (size_t t = 0; t < 3; ++t) {
            if (m_shownSprite[t] == static_cast<int>(i))
              SetToggleSprite(toggles[t], t, m_shownSprite[t]);
          }
        }));
  }
}

// ---- search ----

void FriendTabPage::OnClickedSearchFriend() {
  _lastRequestFriendTime = 0;  // the next display reloads
  GameUtility::SetObjectActive(_searchListPageRect, true);
  GameUtility::SetObjectActive(_friendListPageRect, false);
  // Held until OnReturnToFriendListPage resumes it, or Pause does when the tab is left with the
  // search open.
  if (TabButtonGroup* bar = TabBar())
    bar->Pause();
  PlayClick();
}

void FriendTabPage::OnReturnToFriendListPage() {
  // The reload starts before the list page is shown, so the page appears with its loading icon and
  // not with the old lists.
  RequestFriendDatas();
  GameUtility::SetObjectActive(_searchListPageRect, false);
  ShowListPage();
  if (TabButtonGroup* bar = TabBar())
    bar->Resume();
  PlayClick();
}

void FriendTabPage::ShowListPage() {
  GameUtility::SetObjectActive(_friendListPageRect, true);
}

// ---- answers and invitations ----

void FriendTabPage::OnConfirmFriendInvitation(const std::string& uid, bool isAccept) {
  const GameDataModule* model = Model();
  if (model == nullptr)
    return;
  // The entry's position in the model's list is used as the row's position in the pool, which
  // works because SetRequestList fills them in step.
  const FriendLists::InvitationList& list = model->InvitationDatas();
  const auto found = std::find_if(list.begin(), list.end(), [&uid](const auto& entry) {
    return entry != nullptr && entry->Uid == uid;
  });
  if (found == list.end())
    return;
  const size_t index = static_cast<size_t>(found - list.begin());
  // The pool can be shorter than the list when rows couldn't be made, so the index is checked
  // first.
  if (index >= _invitationListItem.size())
    return;
  // The row disappears at once while the model's list stays as it is; the reload after a
  // successful answer brings the two together.
  GameUtility::SetObjectActive(_invitationListItem[index], false);
  if (NetworkModule* network = GameCore::Network()) {
    network->ConfirmFriendInvitation(
        uid, isAccept, {this, [this](bool success) { OnAcceptedOrCancelInvitation(success); }});
  }
  FirebaseManager::LogEvent("click_button", "button_name",
                            std::string(isAccept ? "Confirm_Invitation" : "Cancel_Invitation"));
}

// Nothing is undone after a failure: the row stays hidden until the lists are next drawn, and it
// shows again if the model still holds the request.
void FriendTabPage::OnAcceptedOrCancelInvitation(bool success) {
  if (success)
    RequestFriendDatas();
}

// The unused flag is there because recommended rows share the action type of received requests,
// which pass accept or decline.
void FriendTabPage::OnSendFriendInvitation(const std::string& uid, bool) {
  if (NetworkModule* network = GameCore::Network()) {
    network->SendFriendInvitation(
        uid, {this, [this](bool success) { OnSendRecommendFriendInvitation(success); }});
  }
}

// Only leaves a mark, so the lists don't vanish under the player while several invitations are
// sent. The reload comes with the next SetFriendDatas, for example on a toggle switch.
void FriendTabPage::OnSendRecommendFriendInvitation(bool success) {
  if (success)
    _needForceUpdeate = true;
}

// ---- helpers ----

int64_t FriendTabPage::DeviceNowSec() {
  const int64_t ms = GameDataContext::DeviceNowMs();
  // Rounds down for times before 1970 as well: -1 ms gives second -1, and -1500 ms gives -(2499 /
  // 1000), which is -2.
  return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

void FriendTabPage::PlayClick() {
  if (AudioModule* audio = GameCore::Audio())
    audio->PlaySFX(Enums::AudioClip::ButtonClick);
}

// --- The pickers ----------------------------------------------------------------------------

// Rows are named by their place, so a row can be reached by its path.
FriendListRow* FriendTabPage::MakeRow(engine::GameObject* container, size_t place) {
  // Returns null when there is no container or no template to copy, and the list builders stop at
  // the first null.
  if (container == nullptr || !_friendInteractTemplate.IsValid())
    return nullptr;
  engine::GameObject& copy = engine::Instantiate(_friendInteractTemplate, *container);
  copy.SetName("Row" + std::to_string(place));
  FriendListRow* row = copy.GetComponent<FriendListRow>();
  if (row == nullptr) {
    engine::Log::Error("[FriendTab] the player row template has no FriendListRow");
    // A copy without the component could not be tracked or cleared later, so it is removed from
    // the container right away.
    engine::Destroy(copy);
  }
  return row;
}

// Destroys the rows' objects and not just the references, as the copies would otherwise stay in
// the container. Rows already gone are skipped.
void FriendTabPage::ClearRows(std::vector<engine::Ref<FriendListRow>>& rows) {
  for (const auto& row : rows) {
    if (FriendListRow* alive = row.Get())
      engine::Destroy(alive->GetGameObject());
  }
  rows.clear();
}

void FriendTabPage::SetupInteractList() {
  GameDataModule* data = GameCore::GameData();
  if (data == nullptr)
    return;
  // Sorting must come before the positions are recorded below: a later sort would make
  // _interactFriendListIndexs point at other players.
  data->SortFriendRankingByStars();
  // This list and the index list run in parallel, entry j of one belonging to entry j of the
  // other, so they are emptied together.
  ClearRows(_interactFriendListDatas);
  _interactFriendListIndexs.clear();

  // If the highest city level is 10, the limit is 200 stars: a friend with 199 is kept, one with
  // 200 is left out. The widening to 64 bits keeps the product from overflowing.
  const int64_t finished =
      int64_t{GameUtility::FetchSystemParam(Enums::SystemParam::HighestCityLevel)} * kStarsPerCity;
  const std::optional<std::string>& self = PlayerDataController::FirebaseUID();
  const auto& ranking = data->FriendRankingDatas();
  for (size_t i = 0; i < ranking.size(); ++i) {
    const LeadboardData& entry = *ranking[i];
    // A friend who finished every city has nothing left to attack.
    if (entry.StarCount >= finished || (self && entry.Uid == *self))
      continue;
    FriendListRow* row =
        MakeRow(_interactPageFrinendListTransfrom.Get(), _interactFriendListDatas.size());
    if (row == nullptr)
      return;
    _interactFriendListIndexs.push_back(static_cast<int32_t>(i));
    _interactFriendListDatas.emplace_back(row);
  }
  // The row number and the ranking position differ once someone is skipped: if the player is
  // ranked first, row 0 shows ranking entry 1.
  for (size_t j = 0; j < _interactFriendListDatas.size(); ++j) {
    FriendListRow* row = _interactFriendListDatas[j].Get();
    const int32_t index = _interactFriendListIndexs[j];
    const LeadboardData& entry = *ranking[static_cast<size_t>(index)];
    // The fields are set one by one because Data also holds the row's widget references, which
    // assigning a whole new record would overwrite.
    FriendData& d = row->Data;
    d.UID = entry.Uid;
    d.Index = index;
    SetPlayerName(d, entry.UserName);
    d.FriendImageID = entry.IconeString;
    // A negative count (decision 8) names no city; the hand-off keeps the index in range.
    d.NowCityIndex = entry.StarCount / kStarsPerCity;
    ShowPortrait(*row, d.FriendImageID, false);
    row->GetGameObject().SetActive(true);
  }
}

// Arms the rows SetupInteractList has made, so that must run first, and then prepares the separate
// row for the current target. That row is offered for an attack only.
void FriendTabPage::SetupFriendListInteractButton(InteractType interactType) {
  for (const auto& row : _interactFriendListDatas) {
    if (FriendListRow* alive = row.Get()) {
      ArmRow(*alive, interactType, Lands::Request);
      if (interactType == InteractType::Attack)
        Extension::SetKey(ButtonLabel(alive->Data.ActionButton.Get()), "^text_attack");
    }
  }

  FriendListRow* entry = _targetData.Get();
  const GameDataModule* data = GameCore::GameData();
  const FriendCityManager* manager = FriendCityManager::Instance();
  // The pointer tells whether there is a model, the optional inside it whether there is a target.
  // A target whose city the manager already holds is not offered again.
  const std::optional<PlayerSchema>* target = data ? &data->CurrentTarget() : nullptr;
  // A target without a city names no city to open.
  const bool offered = interactType == InteractType::Attack && target && target->has_value() &&
                       (*target)->city.has_value() &&
                       !(manager && manager->NowFriendData.UID == (*target)->_id);
  GameUtility::SetObjectActive(_targetTitle.Get(), offered);
  if (entry != nullptr)
    entry->GetGameObject().SetActive(offered);
  if (!offered || entry == nullptr)
    return;

  // Copied, because the click handler below uses the record later, when the model may already hold
  // another target.
  const PlayerSchema record = **target;
  FriendData& d = entry->Data;
  d.UID = record._id;
  SetPlayerName(d, record.name);
  // The picture address, as the slot stores it for its own target, so the page shows it too.
  d.FriendImageID = FriendData::PortraitText(record);
  // City levels start at 1 and the index at 0, so level 1 is city 0.
  d.NowCityIndex = record.city->cityLevel - 1;
  ShowPortrait(*entry, d.FriendImageID, false);

  if (ui::Button* button = d.ActionButton.Get()) {
    // The target row is reused from call to call, so a handler left from an earlier target would
    // fire as well.
    button->onClick.RemoveAll();
    engine::Ref<FriendTabPage> self(this);
    engine::Ref<FriendListRow> row(entry);
    button->onClick.Add(*this, [self, row, record, interactType] {
      FriendTabPage* page = self.Get();
      FriendListRow* alive = row.Get();
      FriendCityManager* manager = FriendCityManager::Instance();
      // OnPick checks m_isPicking too, but that would be too late here: the next lines change the
      // manager's land data, which a pick under way may be using.
      if (page == nullptr || alive == nullptr || manager == nullptr || page->m_isPicking)
        return;
      // The record is at hand: its lands are taken as they are, with no land request.
      manager->NowFriendLandData.clear();
      FriendData chosen = RecordOf(alive->Data);
      // The index from CityOfRecord replaces the one shown on the row. It is given the land list
      // just emptied, so nothing of an earlier player's lands is mixed in.
      chosen.NowCityIndex = FriendCityManager::CityOfRecord(record, manager->NowFriendLandData);
      // FromTarget makes OpenChosenCity skip the land request.
      page->OnPick(std::move(chosen), interactType, Lands::FromTarget);
    });
  }
  Extension::SetKey(ButtonLabel(d.ActionButton.Get()), "^text_attack");
}

// Rebuilds the rows from the manager's list but leaves their buttons alone;
// SetupRevengeListActionButton arms them afterwards. The old rows go first, so none stay when
// there is no manager.
void FriendTabPage::SetupRevengeList() {
  ClearRows(_attackRevengeFriendListDatas);
  FriendCityManager* manager = FriendCityManager::Instance();
  if (manager == nullptr)
    return;
  for (size_t i = 0; i < manager->RevengeListDatas.size(); ++i) {
    const FriendData& entry = *manager->RevengeListDatas[i];
    FriendListRow* row = MakeRow(_attackRevengePageFrinendListTransfrom.Get(), i);
    if (row == nullptr)
      return;
    FriendData& d = row->Data;
    d.Index = static_cast<int32_t>(i);
    d.UID = entry.UID;
    SetPlayerName(d, entry.UserName);
    d.FriendImageID = entry.FriendImageID;
    d.NowCityIndex = entry.NowCityIndex;
    ShowPortrait(*row, d.FriendImageID, false);
    _attackRevengeFriendListDatas.emplace_back(row);
  }
}

void FriendTabPage::SetupRevengeListActionButton(InteractType revengeType) {
  // Both tutorial attacks replace the whole list with one made-up player, so rows built by
  // SetupRevengeList before are thrown away.
  if (revengeType == InteractType::TutorialAttack || revengeType == InteractType::TutorialAttack2) {
    ClearRows(_attackRevengeFriendListDatas);
    FriendListRow* row = MakeRow(_attackRevengePageFrinendListTransfrom.Get(), 0);
    if (row == nullptr)
      return;
    FriendData& d = row->Data;
    d.Index = 0;
    const I18N* i18n = I18N::instance();
    const char* key = revengeType == InteractType::TutorialAttack ? "^tutorial_player_name1"
                                                                  : "^tutorial_player_name2";
    // Without the text tables the key itself is shown as the name.
    SetPlayerName(d, i18n ? i18n->getValue(key) : std::string(key));
    d.FriendImageID = TutorialPortrait();
    ShowPortrait(*row, d.FriendImageID, true);
    // The made-up player has no UID and the row is not armed, so its button is made to take no
    // tap.
    if (ui::Button* button = d.ActionButton.Get())
      button->interactable = false;
    Extension::SetKey(ButtonLabel(d.ActionButton.Get()), "^text_attack");
    _attackRevengeFriendListDatas.emplace_back(row);
    return;
  }
  // The rows must already have been built by SetupRevengeList; with an empty list nothing happens
  // here.
  for (const auto& row : _attackRevengeFriendListDatas) {
    if (FriendListRow* alive = row.Get()) {
      ArmRow(*alive, revengeType, Lands::Request);
      Extension::SetKey(ButtonLabel(alive->Data.ActionButton.Get()), "^text_attack");
    }
  }
}

// Opens a ranked player's city for a visit, taking the city from the stars, so 45 stars give index
// 2. It raises m_isPicking itself and skips OnPick because a visit plays its click sound at once.
void FriendTabPage::VisitRankingFriend(const LeadboardData& row) {
  if (m_isPicking)
    return;
  FriendData chosen(row.Uid, row.UserName, row.StarCount / kStarsPerCity, row.IconeString, 0, 0);
  m_isPicking = true;
  OpenChosenCity(engine::Ref<FriendTabPage>(this), std::move(chosen), InteractType::Visit,
                 Lands::Request, true)
      .Forget(*this);
}

void FriendTabPage::ArmRow(FriendListRow& row, InteractType type, Lands lands) {
  ui::Button* button = row.Data.ActionButton.Get();
  if (button == nullptr)
    return;
  // Earlier handlers are removed, so arming a row again for another type replaces the old action.
  button->onClick.RemoveAll();
  engine::Ref<FriendTabPage> self(this);
  engine::Ref<FriendListRow> target(&row);
  button->onClick.Add(*this, [self, target, type, lands] {
    FriendTabPage* page = self.Get();
    FriendListRow* alive = target.Get();
    // The record is copied from the row at the moment of the tap, so it holds what the row shows
    // then and not what it held when it was armed.
    if (page != nullptr && alive != nullptr)
      page->OnPick(RecordOf(alive->Data), type, lands);
  });
}

// One pick at a time: a second tap while the city is being fetched would open it twice.
void FriendTabPage::OnPick(FriendData chosen, InteractType type, Lands lands) {
  if (m_isPicking)
    return;
  // While this is up, taps on player rows and ranking visits are ignored. OpenChosenCity lowers
  // it.
  m_isPicking = true;
  OpenChosenCity(engine::Ref<FriendTabPage>(this), std::move(chosen), type, lands, false)
      .Forget(*this);
}

// Takes its arguments by value, since the caller's objects may be gone by the time it continues
// after a wait. The page comes as a checked reference for the same reason.
engine::Task<void> FriendTabPage::OpenChosenCity(engine::Ref<FriendTabPage> self, FriendData chosen,
                                                 InteractType type, Lands lands,
                                                 bool clickSoundFirst) {
  // Visits play the click at the start. Other picks play it at the end, after the page has opened,
  // so a pick that fails makes no click.
  if (clickSoundFirst)
    PlayClick();
  FriendCityManager* manager = FriendCityManager::Instance();
  if (manager == nullptr) {
    self->m_isPicking = false;
    co_return;
  }
  // Copied before the record is moved into the manager on the next line, as the land request still
  // needs it.
  const std::string uid = chosen.UID;
  manager->NowFriendData = std::move(chosen);
  if (lands == Lands::Request) {
    const bool read = co_await manager->RequestFriendLandData(uid);
    // The page and the manager may both disappear during the wait, so the pointer is fetched again
    // and both are checked before use.
    manager = FriendCityManager::Instance();
    if (!self || manager == nullptr)
      co_return;
    if (!read) {
      // Without the player's city the page would show no lands under the new name.
      self->m_isPicking = false;
      AlertPopup::Open("^text_warning!", "^text_check_internet", AlertPopup::kDefaultButtonKey,
                       nullptr);
      co_return;
    }
  }
  co_await manager->CheckFriendCityExist();
  // The second wait needs the same renewal; the pointer from before it must not be used.
  manager = FriendCityManager::Instance();
  if (!self || manager == nullptr)
    co_return;
  // Lowered before the view is looked up, so that a missing view doesn't block later picks.
  self->m_isPicking = false;
  FriendCityController* view = manager->GetFriendCityController();
  if (view == nullptr)
    co_return;
  view->InteractFriendCityPage(type);
  if (!clickSoundFirst)
    PlayClick();
}

}  // namespace game
