/*
 * Looks players up by name and lets the player send a friend request to a hit. A typed name
 * switches the panel to its searching state and sends a numbered request; the answer fills
 * m_searchingList, with each hit's status taken from the model's friend and pending lists, and
 * passes it to the scroll view. A tap on a row comes back through the view to OnAddFriend, which
 * sends the invitation, edits the same entries and lists them again.
 */
#include "src/social/SearchPage.h"

#include <algorithm>
#include <utility>

#include "platform/ui/Button.h"
#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/TextLabel.h"
#include "src/framework/Extension.h"
#include "src/framework/GameCore.h"
#include "src/framework/GameUtility.h"
#include "src/framework/StyledText.h"
#include "src/network/FriendLists.h"
#include "src/network/GameDataModule.h"
#include "src/network/NetworkModule.h"
#include "src/social/ViewPlayerLoopScrollView.h"
#include "src/startup/FirebaseManager.h"

namespace game {

void SearchPage::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  registry.Declare<SearchPage>("SearchPage")
      .Reference("m_searchBar", &SearchPage::m_searchBar)
      .Reference("m_inputHintText", &SearchPage::m_inputHintText)
      .Reference("m_searchLoopScrollView", &SearchPage::m_searchLoopScrollView)
      .Reference("m_searchingIcon", &SearchPage::m_searchingIcon)
      .Reference("m_noSearchResultText", &SearchPage::m_noSearchResultText)
      .Reference("m_backBtn", &SearchPage::m_backBtn);
}

// Listeners are bound to the panel, so they go when it is destroyed.
void SearchPage::Awake() {
  if (ui::Button* back = m_backBtn.Get())
    back->onClick.Add(this, [this] { OnBackButtonClicked(); });
  if (ui::InputField* field = m_searchBar.Get())
    field->onEndEdit.Add(this, [this](const std::string& name) { OnSearchNameTyped(name); });
}

void SearchPage::OnEnable() {
  Extension::SetKey(m_inputHintText.Get(), "^text_find_player_hint");
}

void SearchPage::OnSearchNameTyped(const std::string& name) {
  // Leaving the field empty starts no search and keeps the hits of the last one on screen.
  if (name.empty())
    return;
  GameUtility::SetObjectActive(m_searchingIcon, true);
  GameUtility::SetObjectActive(m_noSearchResultText, false);
  GameUtility::SetObjectActive(m_searchLoopScrollView, false);
  NetworkModule* network = GameCore::Network();
  if (network == nullptr)
    return;
  // Each request remembers its own number. If search 1 is answered after search 2 was sent, 1 no
  // longer equals m_searchNumber and the answer is dropped, so the panel goes on waiting for 2.
  const uint64_t search = ++m_searchNumber;
  network->RequestSearchFriendName(
      name, NetworkModule::RetrievePlayerListSchema(
                *this, [this, search](std::optional<std::vector<PlayerSchema>> players,
                                      NetworkErrorMessage message) {
                  if (search == m_searchNumber)
                    OnReceivedSearchList(std::move(players), message);
                }));
}

void SearchPage::OnReceivedSearchList(std::optional<std::vector<PlayerSchema>> players,
                                      NetworkErrorMessage message) {
  GameUtility::SetObjectActive(m_searchingIcon, false);
  // A failed request, a missing list and an empty one look the same to the player. m_searchingList
  // is left alone, and its view was already hidden when the search began.
  if (message != NetworkErrorMessage::Success || !players || players->empty()) {
    GameUtility::SetObjectActive(m_noSearchResultText, true);
    return;
  }
  GameUtility::SetObjectActive(m_searchLoopScrollView, true);
  // The entries are reused from one search to the next; surplus ones go from the end.
  m_searchingList.resize(players->size());
  // Growing the list leaves null entries at its end, which are created here. Going from 3 hits to
  // 5, entries 0 to 2 are overwritten and 3 and 4 are new. Every field set below must be written
  // for each hit, or a reused entry would keep a value of the player it held before.
  for (size_t i = 0; i < players->size(); ++i) {
    if (!m_searchingList[i])
      m_searchingList[i] = std::make_shared<InvitationData>();
    const PlayerSchema& hit = (*players)[i];
    InvitationData& entry = *m_searchingList[i];
    entry.Uid = hit._id;
    entry.UserName = hit.name;
    entry.ImageURI = FriendLists::InvitationPicture(hit);
    entry.StarCount = hit.starCount;
    entry.Status = CheckStatus(hit._id);
  }
  SetSearchLoopList(m_searchingList);
}

// Friends are looked through before sent requests, so an id on both lists counts as a friend.
// Without a model the state is None, which leaves the row's button enabled.
Enums::InvitationStatus SearchPage::CheckStatus(const std::string& uid) {
  const GameDataModule* model = GameCore::GameData();
  if (model == nullptr)
    return Enums::InvitationStatus::None;
  const auto& friends = model->FriendRankingDatas();
  if (std::any_of(friends.begin(), friends.end(),
                  [&](const auto& row) { return row && row->Uid == uid; }))
    return Enums::InvitationStatus::AlreadyFriend;
  const auto& sent = model->PendingDatas();
  if (std::any_of(sent.begin(), sent.end(),
                  [&](const auto& row) { return row && row->Uid == uid; }))
    return Enums::InvitationStatus::Pending;
  return Enums::InvitationStatus::None;
}

void SearchPage::SetSearchLoopList(const Hits& list) {
  ViewPlayerLoopScrollView* view = m_searchLoopScrollView.Get();
  if (view == nullptr)
    return;
  view->Init();
  // Set before the rows are generated, and again on every listing; the view passes each row's
  // answer on to it.
  view->OnConfirmFriendInvitation = [this](const std::string& uid, bool accept) {
    OnAddFriend(uid, accept);
  };
  view->GenerateList(list, true);
}

// The accept flag is not used: a hit offers only the sending of a request, so any answer from a
// row means that.
void SearchPage::OnAddFriend(const std::string& uid, bool /*accept*/) {
  if (NetworkModule* network = GameCore::Network())
    network->SendFriendInvitation(uid, {});
  FirebaseManager::LogEvent("click_button", "button_name", "Add_Friend_Searching_Page");
  auto hit = std::find_if(m_searchingList.begin(), m_searchingList.end(),
                          [&](const auto& entry) { return entry && entry->Uid == uid; });
  // Marked as pending at once, without waiting for the server's reply, so the row changes its
  // label and stays disabled. The change lives in this entry alone; the next search works the
  // status out afresh.
  if (hit != m_searchingList.end())
    (*hit)->Status = Enums::InvitationStatus::Pending;
  SetSearchLoopList(m_searchingList);
}

// Only tells the listeners; the panel does not hide itself.
void SearchPage::OnBackButtonClicked() {
  OnBack.Invoke();
}

}  // namespace game
