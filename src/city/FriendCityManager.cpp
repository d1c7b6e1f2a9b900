/*
 * Turns a chosen player into a city view that a page can open. A caller puts the target in
 * NowFriendData, and RequestFriendLandData can replace its city index and lands with those of a
 * server record. CheckFriendCityExist then brings the index into range and loads the view if none
 * is held, after which GetFriendCityController hands it out. Both coroutines poll a bool that a
 * callback sets, so a request's outcome, good or bad, has to set it. The rest resets the page's
 * widgets, runs the add-friend button and forwards list set-up to FriendPage.
 */
#include "src/city/FriendCityManager.h"

#include <algorithm>
#include <utility>

#include "platform/assets/TextAsset.h"
#include "platform/engine/Log.h"
#include "platform/engine/Owner.h"
#include "platform/engine/WaitAwaiter.h"
#include "platform/ui/ComponentRegistry.h"
#include "src/city/CitySprites.h"
#include "src/city/FriendCityController.h"
#include "src/framework/AudioModule.h"
#include "src/framework/Extension.h"
#include "src/framework/GameCore.h"
#include "src/framework/GameUtility.h"
#include "src/framework/UIController.h"
#include "src/framework/ui/AlertPopup.h"
#include "src/framework/ui/PageTemplates.h"
#include "src/network/GameDataModule.h"
#include "src/network/NetworkModule.h"
#include "src/network/schemas/PlayerSchema.h"
#include "src/slot/TabPageController.h"
#include "src/social/FriendTabPage.h"
#include "src/startup/FirebaseManager.h"

namespace game {

namespace {

constexpr int32_t kLandCount = 5;
constexpr int32_t kCompleteLevel = 4;

// City levels count from 1 and city indexes from 0: a highest level of 20 makes 0 to 19 the valid
// indexes.
int32_t HighestCityLevel() {
  return GameUtility::FetchSystemParam(Enums::SystemParam::HighestCityLevel);
}

UIController* Controller() {
  return UIController::Instance();
}

void ShowLoading(const std::string& key, bool progressBar) {
  if (UIController* controller = Controller())
    controller->SetupLoadingPanel(key, true, progressBar);
}

void CloseLoading() {
  if (UIController* controller = Controller())
    controller->CloseLoadingPanelAsync();
}

// Null when there is no button, no child or no StyledText on the first child. The count is tested
// first so that GetChild(0) is asked only of a button that has one.
StyledText* FirstChildLabel(ui::Button* button) {
  if (button == nullptr || button->GetGameObject().ChildCount() == 0)
    return nullptr;
  return button->GetGameObject().GetChild(0).GetComponent<StyledText>();
}

void Hide(engine::GameObject* object) {
  GameUtility::SetObjectActive(object, false);
}

}  // namespace

engine::FirstInstance<FriendCityManager> FriendCityManager::s_instance;

// Index 3 gives "3_FriendCity", the address LoadSpecificCity asks the catalogue for.
std::string FriendCityManager::CityAddress(int32_t cityIndex) {
  return std::to_string(cityIndex) + CITY_SUFFIX;
}

namespace {

// The template's whole-number fields; the rewards are longs in code.
template <int64_t FriendCityManager::*Member>
void DeclareReward(ui::ComponentDeclaration<FriendCityManager>& declaration, const char* name) {
  // Member is a template argument, so neither lambda needs a capture. Reading narrows to int, so a
  // reward must fit an int to be read back unchanged.
  declaration.Property<int>(
      name, [](const FriendCityManager& m) { return static_cast<int>(m.*Member); },
      [](FriendCityManager& m, const int& v) { m.*Member = v; });
}

}  // namespace

void FriendCityManager::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  auto declaration = registry.Declare<FriendCityManager>("FriendCityManager");
  declaration.Reference("UserDataGroup", &FriendCityManager::UserDataGroup)
      .Reference("FriendImage", &FriendCityManager::FriendImage)
      .Reference("FriendName", &FriendCityManager::FriendName)
      .Reference("RevengeButton", &FriendCityManager::RevengeButton)
      .Reference("ChangeFriendsButton", &FriendCityManager::ChangeFriendsButton)
      .Reference("CloseChangeFriendsPanelButton", &FriendCityManager::CloseChangeFriendsPanelButton)
      .Reference("CloseRevengePanelButton", &FriendCityManager::CloseRevengePanelButton)
      .Reference("ChangeFriendListPanel", &FriendCityManager::ChangeFriendListPanel)
      .Reference("AttackRevengeFriendListPanel", &FriendCityManager::AttackRevengeFriendListPanel)
      .Reference("BottomConfirmButton", &FriendCityManager::BottomConfirmButton)
      .Reference("InviteFriendButton", &FriendCityManager::InviteFriendButton)
      .Reference("InteractInfoGroup", &FriendCityManager::InteractInfoGroup)
      .Reference("InteractInfoUserImage", &FriendCityManager::InteractInfoUserImage)
      .Reference("InteractInfoUserName", &FriendCityManager::InteractInfoUserName)
      .Reference("InteractInfoText", &FriendCityManager::InteractInfoText)
      .Reference("WreckingBallNormal", &FriendCityManager::WreckingBallNormal)
      .Reference("WreckingBallWhite", &FriendCityManager::WreckingBallWhite)
      .Reference("ShieldGroup", &FriendCityManager::ShieldGroup)
      .Reference("ShieldRight", &FriendCityManager::ShieldRight)
      .Reference("ShieldLeft", &FriendCityManager::ShieldLeft)
      .Reference("ExplosionParticle", &FriendCityManager::ExplosionParticle)
      .Reference("RaidCountText", &FriendCityManager::RaidCountText);
  // One vector is exposed as three properties, RaidImage0 to RaidImage2. The lambdas outlive the
  // loop turn, so they hold i by value.
  for (size_t i = 0; i < 3; ++i) {
    declaration.ReferenceProperty<engine::GameObject>(
        "RaidImage" + std::to_string(i),
        [i](const FriendCityManager& m) {
          return i < m.RaidImage.size() ? m.RaidImage[i].Get() : nullptr;
        },
        [i](FriendCityManager& m, engine::GameObject* marker) {
          // Grows on demand, so the properties can arrive in any order: setting RaidImage2 first
          // makes three elements, with 0 and 1 empty until their own turn.
          if (m.RaidImage.size() <= i)
            m.RaidImage.resize(i + 1);
          m.RaidImage[i] = marker;
        });
  }
  // The template holds addresses, not sprites. Writing the property goes through the setter and so
  // starts loading the pictures.
  declaration.Property<std::vector<std::string>>(
      "BuildingImage", [](const FriendCityManager& m) { return m.BuildingImageAddresses(); },
      [](FriendCityManager& m, const std::vector<std::string>& v) {
        m.SetBuildingImageAddresses(v);
      },
      ui::TemplateProperty::Asset::SpriteAddress);
  DeclareReward<&FriendCityManager::AttackTutorialSuccessReward>(declaration,
                                                                 "AttackTutorialSuccessReward");
  DeclareReward<&FriendCityManager::AttackTutorialFailReward>(declaration,
                                                              "AttackTutorialFailReward");
  DeclareReward<&FriendCityManager::RaidTutorialReward>(declaration, "RaidTutorialReward");
}

void FriendCityManager::SetBuildingImageAddresses(std::vector<std::string> addresses) {
  m_buildingImageAddresses = std::move(addresses);
  // Each address gets its null slot before loading starts, so a sprite that is late or absent
  // shifts no other entry.
  BuildingImage.assign(m_buildingImageAddresses.size(), nullptr);
  // Marks the loads of this call. If a second call raises the count from 1 to 2 while the first
  // one's sprites are still on their way, their callbacks hold 1, fail the comparison and cannot
  // overwrite the new entries.
  const uint64_t generation = ++m_spriteGeneration;
  CitySprites::Load(*this, m_buildingImageAddresses,
                    [this, generation](size_t i, std::shared_ptr<const render::Sprite> sprite) {
                      if (generation == m_spriteGeneration && i < BuildingImage.size())
                        BuildingImage[i] = std::move(sprite);
                    });
}

void FriendCityManager::Awake() {
  s_instance.Claim(*this);
}

void FriendCityManager::OnDestroy() {
  s_instance.Release(*this);
}

// ---- set-up ----

void FriendCityManager::Init() {
  // A second pass would add a second click listener to the invite button.
  if (m_initialised)
    return;
  m_initialised = true;
  if (ui::Button* invite = InviteFriendButton.Get()) {
    invite->onClick.Add(this, [this] {
      ui::Button* button = InviteFriendButton.Get();
      if (button == nullptr || !button->IsInteractable())
        return;  // one invitation per press, however fast the taps
      // Copied, because NowFriendData may name another player by the time the answer arrives.
      const std::string uid = NowFriendData.UID;
      if (NetworkModule* network = GameCore::Network()) {
        network->SendFriendInvitation(
            uid, {this, [this, uid](bool success) { OnInvitationSent(uid, success); }});
      }
      if (AudioModule* audio = GameCore::Audio())
        audio->PlaySFX(Enums::AudioClip::ButtonClick);
      // Disabling the button is what makes the check at the top reject the next tap.
      // OnInvitationSent enables it again after a failure, ResetFriendCityPage when the page is
      // reset.
      SetInviteButton(false, "^text_pending");
      FirebaseManager::LogEventWithID("click_button", "button_name", "Add_Friend_Interact_Page");
    });
  }
  // The friends page is looked for at tab 1. With fewer tabs, or a page of another type there,
  // FriendPage stays null and the forwarding methods at the end do nothing.
  FriendPage = nullptr;
  if (UIController* controller = Controller()) {
    if (TabPageController* tabs = controller->TabPage()) {
      if (tabs->_tabPages.size() > 1)
        FriendPage = dynamic_cast<FriendTabPage*>(tabs->_tabPages[1].Get());
    }
  }
  ImportLocalCity();
}

// Registers each placed view before InstantiateCity runs, since that method looks there when it
// has no template. Empty elements are skipped but keep their number: with element 0 empty, element
// 1 is still city 1.
void FriendCityManager::ImportLocalCity() {
  for (size_t k = 0; k < FriendCities.size(); ++k) {
    if (FriendCities[k].Get() == nullptr)
      continue;
    const auto index = static_cast<int32_t>(k);
    FriendCityControllers[index] = FriendCities[k];
    InstantiateCity(index);
  }
}

void FriendCityManager::InstantiateCity(int32_t cityIndex) {
  // Two sources are tried: a template left by LoadSpecificCity is built into a new view, otherwise
  // a view already registered is adopted. With neither, nothing is registered, which is how a
  // failed load ends.
  _isFriendCityLoaded = false;
  FriendCityController* view = nullptr;
  auto loaded = m_cityTemplates.find(cityIndex);
  if (loaded != m_cityTemplates.end()) {
    // Moved out before the erase destroys the map entry. A template serves once; afterwards the
    // city is found through FriendCityControllers.
    const engine::Prefab prefab = std::move(loaded->second);
    m_cityTemplates.erase(loaded);
    // Built afresh from the template, the copy's references point into the copy itself.
    engine::GameObject& copy = engine::Instantiate(prefab, GetGameObject());
    copy.SetAsFirstSibling();  // below the page's widgets
    view = copy.GetComponent<FriendCityController>();
    if (view == nullptr) {
      engine::Log::Error("[FriendCity] \"" + CityAddress(cityIndex) +
                         "\" has no FriendCityController");
      // The copy already sits under the manager, so it has to be removed. No view is registered,
      // and the next CheckFriendCityExist for this city loads again.
      engine::Destroy(&copy);
      return;
    }
    FriendCityControllers[cityIndex] = view;
  } else {
    // A view placed in the scene moves under the manager as it is: its references already
    // point into it, and a second live copy would only duplicate it.
    auto placed = FriendCityControllers.find(cityIndex);
    view = placed != FriendCityControllers.end() ? placed->second.Get() : nullptr;
    if (view == nullptr)
      return;
    view->GetGameObject().SetParent(&GetGameObject());
    view->GetGameObject().SetAsFirstSibling();
  }
  view->GetGameObject().SetActive(false);  // shown when its page opens
  // The bare index, "3" for city 3, without the suffix that CityAddress adds.
  view->CityID = std::to_string(cityIndex);
}

// ---- the view of the target's city ----

engine::Task<void> FriendCityManager::CheckFriendCityExist() {
  const int32_t highest = HighestCityLevel();
  // std::clamp needs a lower bound no greater than the upper one, so highest must be at least 1
  // before 0 to highest - 1 is a range.
  if (highest < 1) {
    engine::Log::Error("[FriendCity] no city to show: HighestCityLevel is " +
                       std::to_string(highest));
    co_return;
  }
  // Levels come from other players' records: an index outside the cities would name no
  // view and wait for ever.
  const int32_t wanted = NowFriendData.NowCityIndex;
  // With highest at 20, a wanted 25 becomes 19 and a wanted -1 becomes 0; CityOfRecord returns -1
  // for a level of 0.
  const int32_t index = std::clamp(wanted, 0, highest - 1);
  if (index != wanted) {
    engine::Log::Warning("[FriendCity] city index " + std::to_string(wanted) +
                         " names no city; city " + std::to_string(index) + " is shown");
    // Written back because GetFriendCityController looks the view up by this field.
    NowFriendData.NowCityIndex = index;
  }
  // count comes first because operator[] would insert an empty entry for a missing key. An entry
  // whose view is gone tests false, and the city is loaded again.
  if (FriendCityControllers.count(index) != 0 && FriendCityControllers[index])
    co_return;
  ShowLoading("^text_loading", true);
  // The manager can be destroyed during the wait, so self is tested before members are used again.
  engine::Ref<FriendCityManager> self(this);
  // Cleared before the load starts: a callback running at once would otherwise have its true
  // overwritten, and the wait would not end.
  _isFriendCityLoaded = false;
  LoadSpecificCity(index);
  // Named, not a temporary of the co_await: GCC 12 destroys such temporaries twice.
  const auto loaded = [self] {
    // The timeout check runs from this poll, so a stalled load is noticed only while the wait is
    // going on.
    if (self)
      self->CheckCityLoadTimeout();
    return !self || self->_isFriendCityLoaded;
  };
  co_await engine::WaitUntil(loaded);
  if (!self)
    co_return;
  // Also runs when the load brought no template; it then registers nothing, and the loading panel
  // still closes.
  InstantiateCity(index);
  CloseLoading();
}

FriendCityController* FriendCityManager::GetFriendCityController() {
  // find leaves the map unchanged on a miss. CheckFriendCityExist may correct the index, so it has
  // to complete before this lookup.
  auto it = FriendCityControllers.find(NowFriendData.NowCityIndex);
  FriendCityController* view = it != FriendCityControllers.end() ? it->second.Get() : nullptr;
  if (view == nullptr)
    engine::Log::Error("[FriendCity] no view of city " +
                       std::to_string(NowFriendData.NowCityIndex));
  return view;
}

void FriendCityManager::LoadSpecificCity(int32_t cityIndex) {
  // An address the catalogue lacks is no connection problem: the hand-off goes on without it.
  m_cityLoader.Load({CityAddress(cityIndex), [this] { _isFriendCityLoaded = true; },
                     [this, cityIndex](std::optional<engine::Prefab> prefab) {
                       // The template is stored before the flag is raised, so InstantiateCity
                       // finds it once the wait ends.
                       if (prefab)
                         m_cityTemplates[cityIndex] = std::move(*prefab);
                       _isFriendCityLoaded = true;
                     }});
}

void FriendCityManager::CheckCityLoadTimeout() {
  m_cityLoader.CheckTimeout();
}

// ---- the target's lands ----

int32_t FriendCityManager::CityOfRecord(const PlayerSchema& player, std::vector<LandData>& lands) {
  lands.clear();
  const int32_t highest = HighestCityLevel();
  const int32_t level = player.city ? player.city->cityLevel : 0;
  // With a highest level of 20, level 21 gives lands 0 to 4 with house types 1 to 5, all complete,
  // and index 19. Level 20 is not above it: the record's own lands are used, and the index is
  // again 19.
  if (level > highest) {
    for (int32_t i = 0; i < kLandCount; ++i)
      lands.emplace_back(i, true, i + 1, kCompleteLevel);
    return highest - 1;
  }
  if (player.city) {
    for (const LandSchema& land : player.city->land)
      lands.emplace_back(land.landId, land.completed, land.buildingId, land.level);
  }
  // A record without a city counts as level 0 and gives -1.
  return level - 1;
}

engine::Task<bool> FriendCityManager::RequestFriendLandData(std::string uid) {
  // Both flags are reset before the request, since the answer can come before the wait begins, as
  // it does in the branch without a network.
  m_isFriendLandRequestDone = false;
  m_isFriendLandRequestOk = false;
  engine::Ref<FriendCityManager> self(this);
  if (NetworkModule* network = GameCore::Network()) {
    network->RequestFriend(
        uid,
        {this,
         [this](std::optional<PlayerSchema> schema, NetworkErrorMessage message) {
           OnReceivedFriendData(std::move(schema), message);
         }},
        false);
  } else {
    // Uses the same handler as a real answer, so the lands are cleared and the wait finds its flag
    // already set.
    OnReceivedFriendData(std::nullopt, NetworkErrorMessage::CONNECTION_FAILED);
  }
  ShowLoading("^text_download_city", false);
  const auto answered = [self] { return !self || self->m_isFriendLandRequestDone; };
  co_await engine::WaitUntil(answered);
  // Needs no manager, so the panel closes even if this one was destroyed during the wait.
  CloseLoading();
  // self is tested first, so the member is read only while the manager exists.
  co_return self&& m_isFriendLandRequestOk;
}

void FriendCityManager::OnReceivedFriendData(std::optional<PlayerSchema> schema,
                                             NetworkErrorMessage message) {
  if (message == NetworkErrorMessage::Success && schema) {
    // A record without a city still counts as a successful read: the lands are emptied and
    // NowCityIndex keeps the caller's value.
    if (schema->city)
      NowFriendData.NowCityIndex = CityOfRecord(*schema, NowFriendLandData);
    else
      NowFriendLandData.clear();
    m_isFriendLandRequestOk = true;
  } else {
    // The lands held are the previous target's: never shown under the new name.
    engine::Log::Warning("[FriendCity] the target's city could not be read");
    NowFriendLandData.clear();
  }
  // Set last and on both branches, so the waiting coroutine sees the index, lands and result
  // complete.
  m_isFriendLandRequestDone = true;
}

// ---- the page's widgets ----

void FriendCityManager::ResetFriendCityPage() {
  if (UIController* controller = Controller())
    controller->SwitchMainUINav(true);
  if (ui::Button* bottom = BottomConfirmButton.Get()) {
    // Drops the listeners added for the previous target. The invite button keeps its own, because
    // Init adds it only once.
    bottom->onClick.RemoveAll();
    Hide(&bottom->GetGameObject());
  }
  // Undoes the pending state before the button is hidden, so an invitation to one player does not
  // leave it disabled for the next.
  SetInviteButton(true, "^text_add_friend");
  if (ui::Button* invite = InviteFriendButton.Get())
    Hide(&invite->GetGameObject());
  Hide(InteractInfoGroup.Get());
  Hide(UserDataGroup.Get());
  if (ui::Button* revenge = RevengeButton.Get())
    Hide(&revenge->GetGameObject());
  if (ui::Button* change = ChangeFriendsButton.Get())
    Hide(&change->GetGameObject());
}

void FriendCityManager::SetInviteButton(bool interactable, const char* key) {
  ui::Button* invite = InviteFriendButton.Get();
  if (invite == nullptr)
    return;
  invite->interactable = interactable;
  Extension::SetKey(FirstChildLabel(invite), key);
}

void FriendCityManager::OnInvitationSent(std::string uid, bool success) {
  if (success)
    return;
  // The invitation did not arrive: the button offers it again, if still for that player.
  if (NowFriendData.UID == uid)
    SetInviteButton(true, "^text_add_friend");
  // Opens even when the target has changed since, as the failed invitation still concerns the
  // user.
  AlertPopup::Open("^text_warning!", "^text_check_internet", AlertPopup::kDefaultButtonKey,
                   nullptr);
}

bool FriendCityManager::CheckCanInvitateUser() const {
  const std::string& uid = NowFriendData.UID;
  // "default" marks the computer-made opponent, who has no account to invite.
  if (uid.empty() || uid == "default")
    return false;
  const GameDataModule* data = GameCore::GameData();
  if (data == nullptr)
    return false;
  // A player who is already a friend, or is in the invitation or pending list, cannot be invited
  // again.
  return !data->CheckFriendListHasExist(uid) && !data->CheckInvitationListHasExist(uid) &&
         !data->CheckPendingListHasExist(uid);
}

void FriendCityManager::SetupFriendListInteractButton(Enums::InteractFriendCityType interactType) {
  if (FriendTabPage* page = FriendPage.Get())
    page->SetupFriendListInteractButton(interactType);
}

void FriendCityManager::SetupRevengeList() {
  if (FriendTabPage* page = FriendPage.Get())
    page->SetupRevengeList();
}

void FriendCityManager::SetupRevengeListActionButton(Enums::InteractFriendCityType revengeType) {
  if (FriendTabPage* page = FriendPage.Get())
    page->SetupRevengeListActionButton(revengeType);
}

}  // namespace game
