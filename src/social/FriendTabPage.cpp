#include "src/social/FriendTabPage.h"

#include <optional>
#include <string>
#include <utility>

#include "platform/engine/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "src/city/FriendCityController.h"
#include "src/city/FriendCityManager.h"
#include "src/framework/AudioModule.h"
#include "src/framework/DataTableModule.h"
#include "src/framework/Extension.h"
#include "src/framework/GameCore.h"
#include "src/framework/GameUtility.h"
#include "src/framework/I18N.h"
#include "src/framework/Portraits.h"
#include "src/framework/SpriteLoader.h"
#include "src/framework/StyledText.h"
#include "src/framework/ui/AlertPopup.h"
#include "src/network/GameDataModule.h"
#include "src/network/PlayerDataController.h"
#include "src/social/FriendListRow.h"
#include "src/social/LeadboardData.h"

namespace game {

namespace {

using InteractType = Enums::InteractFriendCityType;

constexpr int32_t kStarsPerCity = 20;
// The tutorial's made-up attacker wears this row of the portrait table.
constexpr int32_t kTutorialPortraitRow = 2;

StyledText* ButtonLabel(ui::Button* button) {
  if (button == nullptr || button->GetGameObject().ChildCount() == 0)
    return nullptr;
  return button->GetGameObject().GetChild(0).GetComponent<StyledText>();
}

void SetPlayerName(FriendData& data, const std::string& name) {
  data.UserName = name;
  if (ui::TextLabel* label = data.UserNameText.Get())
    label->SetText(name);
}

void PlayClick() {
  if (AudioModule* audio = GameCore::Audio())
    audio->PlaySFX(Enums::AudioClip::ButtonClick);
}

// The portrait by the loader's rule for other players' texts; the row's own callback, so a
// picture that arrives after the row was rebuilt away is dropped.
void ShowPortrait(FriendListRow& row, const std::string& portrait, bool builtin) {
  ui::Image* image = row.Data.FriendImage.Get();
  if (image == nullptr)
    return;
  image->SetSprite(nullptr);
  SpriteLoader* sprites = GameCore::SpriteLoader();
  if (sprites == nullptr || portrait.empty())
    return;
  engine::Ref<ui::Image> target(image);
  SpriteCallBack arrived{&row, [target](std::shared_ptr<const render::Sprite> sprite) {
                           if (ui::Image* alive = target.Get())
                             alive->SetSprite(std::move(sprite));
                         }};
  if (builtin)
    sprites->TryGetSprite(portrait, std::move(arrived));
  else
    sprites->LoadPortrait(portrait, std::move(arrived));
}

// The record's fields, without the row's widgets: the target is a player, not a row.
FriendData RecordOf(const FriendData& row) {
  FriendData record(row.UID, row.UserName, row.NowCityIndex, row.FriendImageID, row.ShieldCount,
                    row.StarCount);
  record.Index = row.Index;
  record.FacebookID = row.FacebookID;
  return record;
}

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

void FriendTabPage::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  registry.Declare<FriendTabPage>("FriendTabPage")
      .Reference("_interactPageFrinendListTransfrom",
                 &FriendTabPage::_interactPageFrinendListTransfrom)
      .TemplateField("_friendInteractTemplate", &FriendTabPage::_friendInteractTemplate)
      .Reference("_attackRevengePageFrinendListTransfrom",
                 &FriendTabPage::_attackRevengePageFrinendListTransfrom)
      .Reference("_targetTitle", &FriendTabPage::_targetTitle)
      .Reference("_targetData", &FriendTabPage::_targetData);
}

void FriendTabPage::Init() {
  if (FriendCityManager* manager = FriendCityManager::Instance())
    manager->Init();
}

// The controller slides the pages into line; nothing of its own to show yet.
void FriendTabPage::Resume() {}

void FriendTabPage::Pause() {}

// --- The pickers ----------------------------------------------------------------------------

// Rows are named by their place, so a row can be reached by its path.
FriendListRow* FriendTabPage::MakeRow(engine::GameObject* container, size_t place) {
  if (container == nullptr || !_friendInteractTemplate.IsValid())
    return nullptr;
  engine::GameObject& copy = engine::Instantiate(_friendInteractTemplate, *container);
  copy.SetName("Row" + std::to_string(place));
  FriendListRow* row = copy.GetComponent<FriendListRow>();
  if (row == nullptr) {
    engine::Log::Error("[FriendTab] the player row template has no FriendListRow");
    engine::Destroy(copy);
  }
  return row;
}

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
  data->SortFriendRankingByStars();
  ClearRows(_interactFriendListDatas);
  _interactFriendListIndexs.clear();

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
  for (size_t j = 0; j < _interactFriendListDatas.size(); ++j) {
    FriendListRow* row = _interactFriendListDatas[j].Get();
    const int32_t index = _interactFriendListIndexs[j];
    const LeadboardData& entry = *ranking[static_cast<size_t>(index)];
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

  const PlayerSchema record = **target;
  FriendData& d = entry->Data;
  d.UID = record._id;
  SetPlayerName(d, record.name);
  // The picture address, as the slot stores it for its own target, so the page shows it too.
  d.FriendImageID = FriendData::PortraitText(record);
  d.NowCityIndex = record.city->cityLevel - 1;
  ShowPortrait(*entry, d.FriendImageID, false);

  if (ui::Button* button = d.ActionButton.Get()) {
    button->onClick.RemoveAll();
    engine::Ref<FriendTabPage> self(this);
    engine::Ref<FriendListRow> row(entry);
    button->onClick.Add(*this, [self, row, record, interactType] {
      FriendTabPage* page = self.Get();
      FriendListRow* alive = row.Get();
      FriendCityManager* manager = FriendCityManager::Instance();
      if (page == nullptr || alive == nullptr || manager == nullptr || page->m_isPicking)
        return;
      // The record is at hand: its lands are taken as they are, with no land request.
      manager->NowFriendLandData.clear();
      FriendData chosen = RecordOf(alive->Data);
      chosen.NowCityIndex = FriendCityManager::CityOfRecord(record, manager->NowFriendLandData);
      page->OnPick(std::move(chosen), interactType, Lands::FromTarget);
    });
  }
  Extension::SetKey(ButtonLabel(d.ActionButton.Get()), "^text_attack");
}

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
    SetPlayerName(d, i18n ? i18n->getValue(key) : std::string(key));
    d.FriendImageID = TutorialPortrait();
    ShowPortrait(*row, d.FriendImageID, true);
    if (ui::Button* button = d.ActionButton.Get())
      button->interactable = false;
    Extension::SetKey(ButtonLabel(d.ActionButton.Get()), "^text_attack");
    _attackRevengeFriendListDatas.emplace_back(row);
    return;
  }
  for (const auto& row : _attackRevengeFriendListDatas) {
    if (FriendListRow* alive = row.Get()) {
      ArmRow(*alive, revengeType, Lands::Request);
      Extension::SetKey(ButtonLabel(alive->Data.ActionButton.Get()), "^text_attack");
    }
  }
}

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
  button->onClick.RemoveAll();
  engine::Ref<FriendTabPage> self(this);
  engine::Ref<FriendListRow> target(&row);
  button->onClick.Add(*this, [self, target, type, lands] {
    FriendTabPage* page = self.Get();
    FriendListRow* alive = target.Get();
    if (page != nullptr && alive != nullptr)
      page->OnPick(RecordOf(alive->Data), type, lands);
  });
}

// One pick at a time: a second tap while the city is being fetched would open it twice.
void FriendTabPage::OnPick(FriendData chosen, InteractType type, Lands lands) {
  if (m_isPicking)
    return;
  m_isPicking = true;
  OpenChosenCity(engine::Ref<FriendTabPage>(this), std::move(chosen), type, lands, false)
      .Forget(*this);
}

engine::Task<void> FriendTabPage::OpenChosenCity(engine::Ref<FriendTabPage> self, FriendData chosen,
                                                 InteractType type, Lands lands,
                                                 bool clickSoundFirst) {
  if (clickSoundFirst)
    PlayClick();
  FriendCityManager* manager = FriendCityManager::Instance();
  if (manager == nullptr) {
    self->m_isPicking = false;
    co_return;
  }
  const std::string uid = chosen.UID;
  manager->NowFriendData = std::move(chosen);
  if (lands == Lands::Request) {
    const bool read = co_await manager->RequestFriendLandData(uid);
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
  manager = FriendCityManager::Instance();
  if (!self || manager == nullptr)
    co_return;
  self->m_isPicking = false;
  FriendCityController* view = manager->GetFriendCityController();
  if (view == nullptr)
    co_return;
  view->InteractFriendCityPage(type);
  if (!clickSoundFirst)
    PlayClick();
}

}  // namespace game
