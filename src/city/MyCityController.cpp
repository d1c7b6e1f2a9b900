/*
 * Draws one city's lands and build list, sells building steps and settles them with the server. A
 * tap on a land or a list row ends in HouseLevelUp, which changes coins, star and level locally at
 * once, plays the show and then sends the step. A successful reply replaces the player data, while
 * a failed one is undone through GiveBackFailedStep; serial numbers keep late replies from
 * overwriting newer ones. Lands must be drawn before their rows, because SetupBuildList reads the
 * level that SetupLand has set. The current city's prices sit in a list held by
 * PlayerDataController, which keeps an old price until it is removed.
 */
#include "src/city/MyCityController.h"

#include <algorithm>
#include <charconv>

#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/render/Color.h"
#include "platform/tween/Shortcuts.h"
#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "src/city/BuildListPopup.h"
#include "src/city/MyCityManager.h"
#include "src/framework/AudioModule.h"
#include "src/framework/Extension.h"
#include "src/framework/GameCore.h"
#include "src/framework/GameUtility.h"
#include "src/framework/I18N.h"
#include "src/framework/UIController.h"
#include "src/framework/ui/AlertPopup.h"
#include "src/framework/ui/OptionsPopup.h"
#include "src/framework/ui/UIModule.h"
#include "src/network/CoinManager.h"
#include "src/network/NetworkModule.h"
#include "src/network/PlayerDataController.h"
#include "src/slot/TabButtonGroup.h"
#include "src/slot/TopUIPanel.h"
#include "src/slot/shop/IAPOptionPopupData.h"
#include "src/startup/FirebaseManager.h"
#include "src/tutorial/TutorialManager.h"

namespace game {

namespace {

// Also the highest valid house type, since types run from 1 to this number.
constexpr int kLandCount = 5;
// A step's price is indexed by the level it starts from, 0 to 3, so a land at this level has no
// price.
constexpr int kTopLevel = 4;
constexpr int kTutorialLand = 3;
constexpr int kSlotTab = 3;
constexpr int kCoinPackProduct = 7;
constexpr float kRowPictureHeight = 55.0f;
const render::Color kFaintWhite{1.0f, 1.0f, 1.0f, 1.0f / 255.0f};
const render::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

void SetActive(const engine::Ref<engine::GameObject>& object, bool on) {
  GameUtility::SetObjectActive(object.Get(), on);
}
template <class T>
void SetActive(const engine::Ref<T>& component, bool on) {
  GameUtility::SetObjectActive(component.Get(), on);
}
void SetHighlight(Land& land, const render::Color& colour) {
  if (ui::Image* image = land.LandImage.Get())
    image->SetColor(colour);
}
// The sprite may be null, for instance while pictures are still loading; OnHouseSpriteArrived
// draws again once one arrives.
void ShowPicture(ui::Image* image, std::shared_ptr<const render::Sprite> sprite) {
  if (image == nullptr)
    return;
  image->SetSprite(std::move(sprite));
  GameUtility::SetObjectActive(image, true);
}
void Switch(const engine::Ref<ui::ParticleEffect>& effect, bool on) {
  ui::ParticleEffect* particle = effect.Get();
  if (particle == nullptr)
    return;
  GameUtility::SetObjectActive(particle, on);
  if (on)
    particle->Play();
}

// Falls back to the bare key when no translation table exists.
std::string TranslatedYeah() {
  const I18N* i18n = I18N::instance();
  return i18n ? i18n->getValue("^text_yeah!") : std::string("^text_yeah!");
}

}  // namespace

MyCityController::MyCityController() = default;

void MyCityController::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  auto declaration = registry.Declare<MyCityController>("MyCityController");
  DeclareBase(declaration);
  declaration.Reference("_landButtonTransform", &MyCityController::_landButtonTransform)
      .Reference("_landGroup", &MyCityController::_landGroup)
      .Reference("_fixGroup", &MyCityController::_fixGroup)
      .Reference("_buildListButton", &MyCityController::_buildListButton)
      .Reference("_buildHintObj", &MyCityController::_buildHintObj)
      .Reference("_buildHintCountText", &MyCityController::_buildHintCountText)
      .Reference("GoMapButton", &MyCityController::GoMapButton);
}

// A view opened in the frame its template was built draws before its pictures have loaded;
// each late picture redraws the houses, unless a show is playing, whose own redraws take it.
void MyCityController::OnHouseSpriteArrived(size_t /*index*/) {
  if (!IsInit || RunningShows() > 0)
    return;
  // The same test as in Initialize: once the whole game is finished, even the city that the level
  // still names is drawn as a past one.
  const bool current = IsCurrentCity() && !PlayerDataController::IsFinishAllCity();
  if (!current) {
    SetupPastCity();
    return;
  }
  for (int i = 0; i < static_cast<int>(_landArr.size()); ++i) {
    if (LandAt(i) == nullptr)
      continue;
    UpdateLand(i);
    SetupBuildList(i);
  }
}

// CityID is text, so the index is turned into text for the comparison: at level 3 the current city
// is "2". The answer changes as soon as a reply raises the level, which is how OnBuildReply
// notices a completed city.
bool MyCityController::IsCurrentCity() const {
  return std::to_string(PlayerDataController::NowLevel() - 1) == CityID;
}

// Null stands for an index out of range as well as for an empty reference, so callers need just
// one test.
Land* MyCityController::LandAt(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= _landArr.size())
    return nullptr;
  return _landArr[static_cast<size_t>(index)].Get();
}

// The pointer leads into _buildHouseDatas and must not be kept across Initialize, which assigns
// the list anew.
BuildHouseData* MyCityController::EntryAt(int index) {
  if (index < 0 || static_cast<size_t>(index) >= _buildHouseDatas.size())
    return nullptr;
  return &_buildHouseDatas[static_cast<size_t>(index)];
}

const BuildHouseData* MyCityController::EntryAt(int index) const {
  // Shares the bounds check with the other overload; the cast is sound because that one does not
  // write.
  return const_cast<MyCityController*>(this)->EntryAt(index);
}

// Half the price, with the fraction cut off: 15 becomes 7.
int64_t MyCityController::RepairPrice(int32_t price) {
  return static_cast<int64_t>(static_cast<float>(price) * 0.5f);
}

// The price of the land's next step, or nothing when there is no step: a missing view or entry, or
// level 4. A finished house below level 4 is damaged and pays half. With a price of 1000 at level
// 1, an unfinished land pays 1000 and a finished one 500.
std::optional<int64_t> MyCityController::StepPrice(int landIndex) const {
  const Land* land = LandAt(landIndex);
  const BuildHouseData* entry = EntryAt(landIndex);
  if (land == nullptr || entry == nullptr || land->NowLevel < 0 || land->NowLevel >= kTopLevel)
    return std::nullopt;
  const int32_t price = entry->HousePrice[static_cast<size_t>(land->NowLevel)];
  return land->IsFinished ? RepairPrice(price) : price;
}

// Ended shows stay in m_shows until the next PlayShow removes them, so the active ones are counted
// rather than taking the size.
int MyCityController::RunningShows() const {
  return static_cast<int>(std::count_if(m_shows.begin(), m_shows.end(),
                                        [](const tween::Tween& show) { return show.IsActive(); }));
}

void MyCityController::Play(Enums::AudioClip clip) const {
  if (AudioModule* audio = GameCore::Audio())
    audio->PlaySFX(clip);
}

void MyCityController::ShowStarCount() const {
  UIController* controller = UIController::Instance();
  TopUIPanel* top = controller ? controller->TopUIPanel() : nullptr;
  if (ui::TextLabel* stars = top ? top->StarCountText() : nullptr)
    stars->SetText(std::to_string(PlayerDataController::StarCount()));
}

// --- Set-up --------------------------------------------------------------------------------

void MyCityController::Initialize(std::string cityIndex) {
  // Only the current city owns the price list: a past city opened later must not empty it.
  const bool current = std::to_string(PlayerDataController::NowLevel() - 1) == cityIndex &&
                       !PlayerDataController::IsFinishAllCity();
  if (current)
    PlayerDataController::SetHousePriceList(std::make_shared<PlayerDataController::PriceMap>());
  _lastCoinCount = -1;
  _houseDataLoader.emplace(cityIndex);
  _houseDataLoader->Load();
  _buildHouseDatas = _houseDataLoader->BuildHouseDataList;
  // Set before either set-up runs, since both look up stored house types or compare the current
  // city through CityID. The loader above needed the text first, so it is moved here and not
  // earlier.
  CityID = std::move(cityIndex);
  if (current)
    SetupCurrentCity();
  else
    SetupPastCity();
  // Set last, so a picture arriving during the set-up is ignored by OnHouseSpriteArrived instead
  // of drawing a half-prepared city.
  IsInit = true;
}

// Shows the houses as completed without wiring buttons or adding prices, so a past city can be
// looked at but not built in.
void MyCityController::SetupPastCity() {
  for (int i = 0; i < static_cast<int>(_landArr.size()); ++i) {
    Land* land = LandAt(i);
    const BuildHouseData* entry = EntryAt(i);
    if (land == nullptr || entry == nullptr)
      continue;
    const int32_t stored = PlayerDataController::GetLandHouseType(CityID, std::to_string(i));
    const bool storedValid = stored >= 1 && stored <= kLandCount;
    // Zero means that no type is stored and passes silently to the type from the city's data.
    // Another value outside 1 to 5 is logged and replaced in the same way, because it would give a
    // wrong picture index.
    if (stored != 0 && !storedValid)
      engine::Log::Warning("[MyCity] city " + CityID + " land " + std::to_string(i) +
                           ": stored house type " + std::to_string(stored) + " ignored");
    if (storedValid)
      land->HouseType = stored;
    const int32_t type = storedValid ? stored : entry->HouseType;
    // The intact pictures sit at even indices: type 1 uses picture 0 and type 3 picture 4.
    ShowPicture(land->HouseImage.Get(), GetHouseSprite(2 * type - 2));
    if (entry->AreaIndex != 0)
      Switch(land->ShiningParticle, true);
  }
}

// The buttons keep their place on screen: only their drawing order changes.
void MyCityController::MoveFunctionGroup(Land& land) {
  engine::GameObject* parent = _landButtonTransform.Get();
  engine::GameObject* group = land.FunctionGroup.Get();
  // A group that has already moved is left alone, which lets the tutorial part of the set-up call
  // this again for the same land.
  if (parent == nullptr || group == nullptr || group->GetParent() == parent)
    return;
  ui::RectTransform& rect = ui::RectOf(*group);
  // Read before the change of parent and written back after it, because a local position would
  // mean another place under the new parent.
  const ui::Vector2 at = rect.GetWorldPosition();
  group->SetParent(parent);
  rect.SetWorldPosition(at);
}

// Draws the lands, then the rows, which need the lands' levels for labels and prices. A pending
// tutorial then overrides the lands with its own local state.
void MyCityController::SetupCurrentCity() {
  const auto lands = PlayerDataController::LandDatas();
  for (int i = 0; i < static_cast<int>(lands->size()); ++i) {
    SetupLand(i, false, true);
    // The loop counts positions in the server's list, while the view is found by LandIndex; the
    // two may differ.
    if (Land* land = LandAt((*lands)[static_cast<size_t>(i)].LandIndex))
      MoveFunctionGroup(*land);
  }
  if (ui::Button* ground = _landGroup.Get()) {
    ground->onClick.RemoveAll();
    ground->onClick.Add(this, [this] {
      // The ground works as a switch: it closes open land buttons, or opens them with -1, so that
      // no completed house shakes.
      if (_isBuildOpen)
        CloseLandButton();
      else
        SelectLand(-1, true);
    });
  }
  for (int i = 0; i < static_cast<int>(_buildHouseDatas.size()); ++i)
    SetupBuildList(i);
  if (ui::Button* list = _buildListButton.Get()) {
    GameUtility::SetObjectActive(list, true);
    list->onClick.RemoveAll();
    list->onClick.Add(this, [this] { EnableBuildListPopup(); });
  }
  const TutorialManager* tutorial = TutorialManager::Instance();
  if (tutorial != nullptr && tutorial->HasTutorialCheck()) {
    for (int k = 0; k < kLandCount; ++k) {
      Land* land = LandAt(k);
      if (land == nullptr)
        continue;
      // For the tutorial the types simply follow the lands, land 0 getting type 1 and land 4 type
      // 5. SetupLand is told to draw this local state, since reading the server's lands would
      // start from another index and source.
      land->HouseType = k + 1;
      SetupLand(k, true, false);
      MoveFunctionGroup(*land);
    }
    // The tutorial's first house was built in an earlier run.
    Land* first = LandAt(kTutorialLand);
    const int32_t stored =
        PlayerDataController::GetLandHouseType(CityID, std::to_string(kTutorialLand));
    if (first != nullptr && stored >= 1 && stored <= kLandCount) {
      first->NowLevel = 1;
      first->HouseType = stored;
      PlayerDataController::SetStarCount(1);
      ShowStarCount();
      // The rows drawn above stored this land's level 0 price. It has to go before SetupBuildList
      // runs again, or the price for level 1 would not be taken.
      RemoveHousePriceList(kTutorialLand);
      SetupLand(kTutorialLand, true, false);
      SetupBuildList(kTutorialLand);
    }
  } else {
    SetupBuildHintUI();
  }
}

// --- Drawing -------------------------------------------------------------------------------

void MyCityController::SetupLand(int index, bool isLocal, bool isStart) {
  // With isLocal the index is the land's own and its present state is drawn; otherwise it is a
  // position in the server's list and is translated to a land first.
  int landIndex = index;
  if (!isLocal) {
    const auto lands = PlayerDataController::LandDatas();
    if (index < 0 || static_cast<size_t>(index) >= lands->size()) {
      engine::Log::Warning("[MyCity] no server land at position " + std::to_string(index));
      return;
    }
    const LandData& data = (*lands)[static_cast<size_t>(index)];
    landIndex = data.LandIndex;
    Land* land = LandAt(landIndex);
    if (land == nullptr) {
      engine::Log::Warning("[MyCity] server land " + std::to_string(landIndex) + " has no view");
      return;
    }
    // A start takes the server's type, finish mark and level. A later redraw takes the level of
    // finished lands alone, which shows houses that lost levels; an unfinished land keeps its
    // local level, which may be one step ahead of the server.
    if (isStart) {
      land->HouseType = data.HouseType;
      land->IsFinished = data.IsFinish;
      land->NowLevel = data.NowLevel;
    } else if (data.IsFinish) {
      land->NowLevel = data.NowLevel;
    }
  }
  Land* land = LandAt(landIndex);
  if (land == nullptr)
    return;
  // Clamped before use, because the level picks a price and the number of stars: -1 becomes 0 and
  // 6 becomes 4.
  land->NowLevel = std::clamp(land->NowLevel, 0, kTopLevel);
  SetHighlight(*land, kFaintWhite);
  // Level 2 lights the first two stars and hides the rest.
  for (size_t i = 0; i < land->StarImages.size(); ++i)
    GameUtility::SetObjectActive(land->StarImages[i].Get(), static_cast<int>(i) < land->NowLevel);
  const BuildHouseData* entry = EntryAt(landIndex);
  if (land->IsFinished)
    DrawFinishedHouse(*land, landIndex, entry);
  else
    DrawUnfinishedHouse(*land, landIndex, entry);
  // Lands of a past city get no tap handler here.
  if (IsCurrentCity()) {
    if (ui::Button* button = land->LandButton.Get()) {
      button->onClick.RemoveAll();
      button->onClick.Add(this, [this, landIndex] { SelectLand(landIndex, false); });
    }
  }
}

// A step button charges the price of the land's level at the tap, not at the last redraw: a
// show redraws late, and a stale price or a step past level 4 must not be paid.
void MyCityController::WireStepButton(ui::Button* button, int landIndex) {
  if (button == nullptr)
    return;
  // Lands are redrawn often; without this, handlers would pile up and one tap would pay for
  // several steps.
  button->onClick.RemoveAll();
  button->onClick.Add(this, [this, landIndex] {
    if (const std::optional<int64_t> price = StepPrice(landIndex))
      HouseLevelUp(landIndex, *price);
    else
      CloseLandButton();
    Play(Enums::AudioClip::ButtonClick);
  });
}

// Draws a house that has once been completed. Level 4 means intact; below that it is damaged and
// offers a repair. The smoke is switched off first, so that effects of the former level do not
// linger.
void MyCityController::DrawFinishedHouse(Land& land, int landIndex, const BuildHouseData* entry) {
  Switch(land.FrontSmoke1, false);
  Switch(land.FrontSmoke2, false);
  Switch(land.BackLargeSmoke, false);
  SetActive(land.LevelUpButton, false);
  SetActive(land.BuildingImage, false);
  GameUtility::SetObjectActive(land.HouseImage.Get(), true);
  const bool special = entry != nullptr && entry->AreaIndex != 0;
  if (land.NowLevel >= kTopLevel) {
    Switch(land.ShiningParticle, special);
    ShowPicture(land.HouseImage.Get(), GetHouseSprite(2 * land.HouseType - 2));
    SetActive(land.FixButton, false);
    return;
  }
  Switch(land.ShiningParticle, false);
  const std::optional<int64_t> price = StepPrice(landIndex);
  WireStepButton(land.FixButton.Get(), landIndex);
  SetActive(land.FixButton, true);
  if (ui::TextLabel* cost = land.InteractCost.Get())
    cost->SetText(Extension::InStandard(price.value_or(0)));
  // The damaged pictures sit at odd indices and follow the land, not the house type: land 2 uses
  // picture 5.
  ShowPicture(land.HouseImage.Get(), GetHouseSprite(2 * landIndex + 1));
  const int level = land.NowLevel;
  // Level 0 shows the second front smoke and level 1 the first, both with the large smoke behind.
  // Levels 2 and 3 repeat that order without the large smoke.
  Switch(land.FrontSmoke2, level == 0 || level == 2);
  Switch(land.FrontSmoke1, level == 1 || level == 3);
  Switch(land.BackLargeSmoke, level <= 1);
}

void MyCityController::DrawUnfinishedHouse(Land& land, int landIndex,
                                           const BuildHouseData* /*entry*/) {
  ui::Image* scaffold = land.BuildingImage.Get();
  if (scaffold != nullptr) {
    const MyCityManager* manager = MyCityManager::Instance();
    // A scaffold exists for levels 1 to 3; untouched ground at level 0 shows none.
    if (land.NowLevel >= 1 && land.NowLevel <= 3) {
      ShowPicture(scaffold, manager ? manager->ScaffoldFor(land.NowLevel) : nullptr);
    } else {
      GameUtility::SetObjectActive(scaffold, false);
    }
  }
  SetActive(land.LevelUpButton, true);
  WireStepButton(land.LevelUpButton.Get(), landIndex);
  if (ui::TextLabel* cost = land.InteractCost.Get())
    cost->SetText(Extension::InStandard(StepPrice(landIndex).value_or(0)));
}

// Draws one row of the build list and records its price. The index names the row, its data entry
// and the land alike. Without a popup, the built state and the price are still recorded, since the
// hint and the analytics do not depend on the row.
void MyCityController::SetupBuildList(int index) {
  BuildHouseData* entry = EntryAt(index);
  if (entry == nullptr)
    return;
  const Land* land = LandAt(index);
  const int level = land ? land->NowLevel : 0;
  const bool finished = land != nullptr && land->IsFinished;
  BuildListPopup* popup = BuildListPopupScript.Get();
  BuildList* row = popup ? popup->Row(index) : nullptr;
  ui::Button* button = row ? row->ActionButton.Get() : nullptr;
  if (ui::Image* picture = row ? row->HouseImage.Get() : nullptr) {
    std::shared_ptr<const render::Sprite> sprite = GetHouseSprite(2 * entry->HouseType - 2);
    // Fixed height, with the width following the picture's shape: a sprite of 200 by 100 becomes
    // 110 by 55. A missing sprite, or one without height, falls back to a square and avoids a
    // division by zero.
    float width = kRowPictureHeight;
    if (sprite && sprite->rect.height > 0.0f)
      width = kRowPictureHeight * sprite->rect.width / sprite->rect.height;
    picture->SetSprite(sprite);
    ui::RectOf(picture->GetGameObject()).SetSizeDelta({width, kRowPictureHeight});
  }
  // Cleared before the offer is known, so a completed house keeps no handler from its last step.
  if (button != nullptr)
    button->onClick.RemoveAll();
  entry->BuiltLandIndex = index;
  // A finished house counts as built even at level 0, so it offers a repair and not a new
  // building.
  if (level > 0 || finished)
    entry->HasBuilt = true;

  int64_t price = 0;
  const char* label = "^text_build";
  const char* action = kUpgrade;
  bool offers = true;
  if (entry->HasBuilt) {
    if (row != nullptr) {
      for (size_t i = 0; i < row->StarImages.size(); ++i)
        GameUtility::SetObjectActive(row->StarImages[i].Get(), static_cast<int>(i) < level);
    }
    // Must be tested before the prices are read: level 4 would index past the last step's price.
    if (level >= kTopLevel) {
      offers = false;
      label = "^text_completed";
    } else if (finished) {
      label = "^text_fix";
      action = kFix;
      // A finished house at level 2 with a step price of 900 offers its repair for 450.
      price = RepairPrice(entry->HousePrice[static_cast<size_t>(level)]);
    } else {
      label = "^text_upgrade";
      price = entry->HousePrice[static_cast<size_t>(level)];
    }
  } else {
    price = entry->HousePrice[0];
  }
  if (row != nullptr) {
    if (ui::TextLabel* text = row->Price.Get())
      text->SetText(offers ? Extension::InStandard(price) : std::string("-"));
    Extension::SetKey(row->ActionLabel(), label);
  }
  if (button != nullptr) {
    button->interactable = offers;
    if (offers) {
      const std::string actionType = action;
      button->onClick.Add(this, [this, index, actionType] { BuildListAction(index, actionType); });
    }
  }
  // Completed lands add no price, so the list runs empty once nothing is left to build; PlayShow
  // relies on that before it reports a lack of coins.
  if (level < kTopLevel) {
    auto prices = PlayerDataController::HousePriceList();
    prices->emplace(index, price);  // an entry already there stays
    PlayerDataController::SetHousePriceList(prices);
  }
}

// Erasing an absent entry does nothing, so this may be called for a land without a stored price.
void MyCityController::RemoveHousePriceList(int index) {
  auto prices = PlayerDataController::HousePriceList();
  prices->erase(index);
  PlayerDataController::SetHousePriceList(prices);
}

// --- Land buttons --------------------------------------------------------------------------

void MyCityController::SelectLand(int index, bool forceOpen) {
  // Without forceOpen this toggles: a tap while the buttons are open closes them, whichever land
  // was tapped.
  const bool open = forceOpen || !_isBuildOpen;
  if (!open) {
    CloseLandButton();
    return;
  }
  _isBuildOpen = true;
  for (int i = 0; i < static_cast<int>(_landArr.size()); ++i) {
    Land* land = LandAt(i);
    if (land == nullptr)
      continue;
    // Only empty ground is highlighted; lands with a house show their buttons alone.
    if (land->NowLevel == 0)
      SetHighlight(*land, kWhite);
    if (land->NowLevel < kTopLevel) {
      SetActive(land->FunctionGroup, true);
      continue;
    }
    // Just completed lands get this far. The one that was tapped answers with a shake, having no
    // step to offer.
    if (i != index)
      continue;
    ui::Button* button = land->LandButton.Get();
    ui::Image* highlight = land->LandImage.Get();
    if (button == nullptr || highlight == nullptr)
      continue;
    // Blocked during the half-second shake, so that quick taps do not start overlapping ones. The
    // button is held by a Ref because it may be gone when the shake ends.
    button->interactable = false;
    Play(Enums::AudioClip::ButtonClick);
    engine::Ref<ui::Button> again(button);
    tween::DoShakeScale(ui::RectOf(highlight->GetGameObject()), 0.5f, {0.1f, 0.1f}, 10, 90.0f, true)
        .SetLink(*this)
        .OnComplete({*this, [again] {
                       if (ui::Button* b = again.Get())
                         b->interactable = true;
                     }});
  }
}

void MyCityController::CloseLandButton() {
  // Undoes what SelectLand showed. It is safe to call when nothing is open, which HouseLevelUp
  // does at the start of each step.
  _isBuildOpen = false;
  for (int i = 0; i < static_cast<int>(_landArr.size()); ++i) {
    if (Land* land = LandAt(i)) {
      SetHighlight(*land, kFaintWhite);
      SetActive(land->FunctionGroup, false);
    }
  }
}

// --- Steps ---------------------------------------------------------------------------------

void MyCityController::BuildListAction(int index, const std::string& actionType) {
  const BuildHouseData* entry = EntryAt(index);
  // The popup closes first, even when the step turns out to be impossible.
  if (BuildListPopup* popup = BuildListPopupScript.Get())
    popup->OnCloseButtonPress();
  if (entry == nullptr)
    return;
  const int landIndex = entry->BuiltLandIndex;
  // The row may be older than the land (a show redraws it late): the land decides the step.
  const std::optional<int64_t> price = StepPrice(landIndex);
  if (!price) {
    engine::Log::Info("[MyCity] " + actionType + " on complete land " + std::to_string(landIndex) +
                      " ignored");
    return;
  }
  // HouseLevelUp checks the coins again, since the step buttons on the lands reach it without
  // passing through here.
  if (PlayerDataController::CoinCount() >= *price)
    HouseLevelUp(landIndex, *price);
  else
    SetupCoinNotEnoughPopup();
}

// Carries out one building or repair step. The refusals come first; after them, coins, level and
// star change at once without waiting for the server, and a failed reply takes the step back
// later.
void MyCityController::HouseLevelUp(int index, int64_t cost) {
  CloseLandButton();
  Land* land = LandAt(index);
  if (land == nullptr || land->NowLevel >= kTopLevel)
    return;
  if (PlayerDataController::CoinCount() < cost) {
    SetupCoinNotEnoughPopup();
    return;
  }
  // The old price must go before the show redraws the row, which then stores the price for the new
  // level.
  RemoveHousePriceList(index);
  if (ui::Image* scaffold = land->BuildingImage.Get())
    scaffold->SetColor(kWhite);
  SetActive(land->FunctionGroup, false);
  // Remembers the amount before paying. Without a CoinManager the new balance is worked out from
  // it: 1000 less a cost of 300 sets 700.
  _lastCoinCount = PlayerDataController::CoinCount();
  if (CoinManager* coins = CoinManager::Instance())
    coins->Cost(cost);
  else
    PlayerDataController::SetCoinCount(_lastCoinCount - cost);
  // Read before PlayShow, which marks the land finished when the last building step is reached.
  // Reading it afterwards would make that step look like a repair and lose its build event.
  const bool wasFinished = land->IsFinished;
  land->NowLevel += 1;
  PlayerDataController::SetStarCount(PlayerDataController::StarCount() + 1);
  ShowStarCount();
  // Stored by city and land, so that SetupPastCity can show the same house type once the player
  // has moved on.
  PlayerDataController::SetLandHouseType(CityID, std::to_string(index), land->HouseType);
  PlayShow(index, wasFinished);
  if (!wasFinished)
    SendBuildEvent(index);
  // Tutorial steps stay local and are not sent to the server.
  if (!TutorialManager::IsInTutorial())
    SendBuild(index, cost);
}

void MyCityController::SpawnEffect(const std::shared_ptr<const engine::Prefab>& prefab, Land& land,
                                   float seconds, tween::Sequence& show, float at) {
  if (!prefab || !prefab->IsValid())
    return;
  // Held by a Ref, because the effect hangs under the land and may already be gone when its
  // removal comes due.
  engine::Ref<engine::GameObject> effect(&engine::Instantiate(*prefab, land.GetGameObject()));
  // The removal is part of the show: an effect given 0.7 and 1.1 seconds goes at 1.8 seconds.
  show.InsertCallback(at + seconds, {*this, [effect] {
                                       if (engine::GameObject* object = effect.Get())
                                         engine::Destroy(object);
                                     }});
}

// Plays one of three timelines for a step already booked: a repair, the step that completes a
// house, or a step in between. Each ends when its star is removed: 1.6 + 0.8 = 2.4, 0.9 + 0.8 =
// 1.7 or 0.6 + 0.8 = 1.4 seconds.
void MyCityController::PlayShow(int index, bool wasFinished) {
  Land* land = LandAt(index);
  const MyCityManager* manager = MyCityManager::Instance();
  const auto smoke = manager ? manager->Smoke : nullptr;
  const auto star = manager ? manager->Star : nullptr;
  engine::Ref<Land> landRef(land);
  tween::Sequence show = tween::Sequence::Create();
  const int row = land->HouseType - 1;
  // Draws the land before the row, which reads its level. The land is drawn from local state,
  // because the server may not have answered yet and its lands would show the old level.
  auto redraw = [this, index, row] {
    SetupLand(index, true, false);
    SetupBuildList(row);
  };
  auto starAt = [&](float at) {
    show.InsertCallback(at, {*this, [this] { Play(Enums::AudioClip::GetStar); }});
  };
  auto burst = [this, landRef] {
    Land* l = landRef.Get();
    // A repair that ends below level 4 gets no burst; from level 1 to 2, for example, this
    // returns.
    if (l == nullptr || l->NowLevel < kTopLevel || !l->IsFinished)
      return;
    Switch(l->BuildCompleteParticle, true);
    Play(Enums::AudioClip::BuildingComplete);
  };
  float end = 1.4f;
  if (wasFinished) {
    Play(Enums::AudioClip::Build);
    // The main navigation is off while a repair plays and comes back with the redraw at 1.6
    // seconds.
    if (UIController* controller = UIController::Instance())
      controller->SwitchMainUINav(false);
    SetActive(_fixGroup, true);
    show.InsertCallback(0.7f, {*this, [this] {
                                 SetActive(_fixGroup, false);
                                 Play(Enums::AudioClip::Smoke);
                               }});
    SpawnEffect(smoke, *land, 1.1f, show, 0.7f);
    show.InsertCallback(1.6f, {*this, [this, redraw] {
                                 redraw();
                                 if (UIController* controller = UIController::Instance())
                                   controller->SwitchMainUINav(true);
                               }});
    starAt(1.6f);
    SpawnEffect(star, *land, 0.8f, show, 1.6f);
    show.InsertCallback(2.4f, {*this, burst});
    end = 2.4f;
  } else if (land->NowLevel >= kTopLevel) {
    SetActive(land->BuildingImage, false);
    // Set now, though the redraw comes at 0.9 seconds, so that the redraw takes the finished
    // branch and the burst finds a completed house.
    land->IsFinished = true;
    Play(Enums::AudioClip::Smoke);
    SpawnEffect(smoke, *land, 1.1f, show, 0.0f);
    show.InsertCallback(0.9f, {*this, redraw});
    starAt(0.9f);
    SpawnEffect(star, *land, 0.8f, show, 0.9f);
    show.InsertCallback(1.7f, {*this, burst});
    end = 1.7f;
  } else {
    // An ordinary step redraws at once, and its animation trigger carries the new level, such as
    // "Level2".
    redraw();
    Play(Enums::AudioClip::Build);
    if (ui::Animator* animator = land->BuildingAnimator.Get())
      animator->SetTrigger("Level" + std::to_string(land->NowLevel));
    starAt(0.6f);
    SpawnEffect(star, *land, 0.8f, show, 0.6f);
  }
  // The hint is refreshed first, since the test below reads its state. With no hint open while
  // prices are left, the lack of coins is reported; an empty list means there is nothing more to
  // buy.
  show.InsertCallback(end, {*this, [this] {
                              SetupBuildHintUI();
                              const UIController* controller = UIController::Instance();
                              const bool hint = controller != nullptr && controller->HintIsOpen;
                              if (!hint && !PlayerDataController::HousePriceList()->empty())
                                SendCoinNotEnoughEvent();
                            }});
  // Tied to this view, because the callbacks use this.
  show.SetLink(*this);
  // Ended shows are dropped here, which keeps the list from growing with each step.
  std::erase_if(m_shows, [](const tween::Tween& old) { return !old.IsActive(); });
  m_shows.push_back(show);
}

// --- The server's reply --------------------------------------------------------------------

void MyCityController::SendBuild(int index, int64_t cost) {
  NetworkModule* network = GameCore::Network();
  Land* land = LandAt(index);
  if (network == nullptr || land == nullptr)
    return;
  // Keeps what a later undo needs: the step's serial, its cost, and how many replies had been
  // taken when it was sent.
  const PendingStep step{++m_lastSerial, cost, m_appliedCount, false};
  // The level has already been raised, so the request carries the one before: a step from 1 to 2
  // sends 1. The house type goes along when the new level is 1; later steps send -1.
  const int32_t newLevel = land->NowLevel;
  const int32_t buildingId = newLevel == 1 ? land->HouseType : -1;
  network->RequestBuild(
      index, newLevel - 1, buildingId,
      {this, [this, step](std::optional<PlayerSchema> schema, NetworkErrorMessage message) {
         OnBuildReply(step, std::move(schema), message);
       }});
}

// A reply without a recorded step gets a fresh serial, so it is not dropped as outdated, and a
// cost of 0, so a failure returns no coins.
void MyCityController::OnReceivedData(std::optional<PlayerSchema> schema,
                                      NetworkErrorMessage message) {
  OnBuildReply(PendingStep{++m_lastSerial, 0, m_appliedCount, false}, std::move(schema), message);
}

void MyCityController::OnBuildReply(const PendingStep& sent, std::optional<PlayerSchema> schema,
                                    NetworkErrorMessage message) {
  const uint64_t serial = sent.serial;
  if (message != NetworkErrorMessage::Success || !schema) {
    // Shared with the alert's callback, so that the mark set by the first give-back is seen if the
    // callback runs again.
    auto step = std::make_shared<PendingStep>(sent);
    AlertPopup::Open("^text_warning!", "^text_check_internet", "^text_yeah!",
                     [self = engine::Ref<MyCityController>(this), step] {
                       if (MyCityController* city = self.Get())
                         city->GiveBackFailedStep(step);
                     });
    return;
  }
  // Replies come in the order the server finished them: an older one would set the lands
  // and the city level back.
  if (serial < m_appliedSerial) {
    engine::Log::Info("[MyCity] build reply " + std::to_string(serial) + " older than " +
                      std::to_string(m_appliedSerial) + " ignored");
    return;
  }
  m_appliedSerial = serial;
  // Lets a step that fails later see that the star count has been replaced since it was sent.
  ++m_appliedCount;
  PlayerDataController::SetBuildRetrieveData(*schema);
  ShowStarCount();
  // The new data may have raised the level. For city "1" a rise from level 2 to 3 makes this test
  // fail, so the city is complete. After the last city, the finish-all mark decides instead.
  if (IsCurrentCity() && !PlayerDataController::IsFinishAllCity())
    return;
  AnnounceCompletion(*schema);
}

// A failed step gives back its own cost and star, once; the view is redrawn from the lands of
// the last successful reply, so the failed step disappears.
void MyCityController::GiveBackFailedStep(const std::shared_ptr<PendingStep>& step) {
  if (step->givenBack)
    return;
  step->givenBack = true;
  if (step->cost > 0) {
    if (CoinManager* coins = CoinManager::Instance())
      coins->Get(step->cost);
    else
      PlayerDataController::SetCoinCount(PlayerDataController::CoinCount() + step->cost);
  }
  // A reply taken since the step was sent counted the server's stars, without this one.
  if (step->appliedAtSend == m_appliedCount)
    PlayerDataController::SetStarCount(std::max(0, PlayerDataController::StarCount() - 1));
  RedrawLands();
  // Asked for the newest step alone; with a later one under way, the server's record could be
  // missing it.
  if (step->serial == m_lastSerial)
    ReadBackServerCity();
}

void MyCityController::RedrawLands() {
  ShowStarCount();
  // Emptied before the rows are drawn, because a stored price would otherwise block the corrected
  // one.
  PlayerDataController::SetHousePriceList(std::make_shared<PlayerDataController::PriceMap>());
  const auto lands = PlayerDataController::LandDatas();
  for (int i = 0; i < static_cast<int>(lands->size()); ++i) {
    // Drawn as at a start, so that the server's level, type and finish mark replace the local
    // ones, including levels raised by a step that failed.
    SetupLand(i, false, true);
    SetupBuildList((*lands)[static_cast<size_t>(i)].HouseType - 1);
  }
  SetupBuildHintUI();
}

// A step whose answer was lost may still have been built and paid for on the server: the
// server's record decides, unless the player has built again since.
void MyCityController::ReadBackServerCity() {
  NetworkModule* network = GameCore::Network();
  if (network == nullptr)
    return;
  // If the player builds step 8 after the record was requested at 7, the serials differ on arrival
  // and the record is dropped, as it may not include that step.
  const uint64_t sentBefore = m_lastSerial;
  network->RequestPlayerData(
      {this, [this, sentBefore](std::optional<PlayerSchema> record, NetworkErrorMessage message) {
         if (message != NetworkErrorMessage::Success || !record || m_lastSerial != sentBefore)
           return;
         PlayerDataController::SetNotificationReceivedData(*record);
         RedrawLands();
       }});
}

void MyCityController::AnnounceCompletion(const PlayerSchema& schema) {
  if (BuildListPopup* popup = BuildListPopupScript.Get()) {
    if (popup->GetGameObject().ActiveInHierarchy())
      popup->OnCloseButtonPress();
  }
  const std::string text =
      PlayerDataController::IsFinishAllCity() ? "^text_completed_city" : "^text_finish_city";
  // The first city puts a rating prompt ahead of the congratulation; later cities congratulate
  // directly.
  if (CityID == "0")
    RateThenCongratulate(engine::Ref<MyCityController>(this), text).Forget(*this);
  else
    Congratulate(text);
  Play(Enums::AudioClip::CityComplete);
  // The reply already carries the new level, so the completed one is one less: a city level of 3
  // reports 2.
  const int32_t level = schema.city ? schema.city->cityLevel : PlayerDataController::NowLevel();
  FirebaseManager::LogEventWithID("city_end", "CityLevel", std::to_string(level - 1));
}

// The text is taken by value because the routine can outlive the caller's local string.
engine::Task<void> MyCityController::RateThenCongratulate(engine::Ref<MyCityController> self,
                                                          std::string text) {
  bool opened = false;
  if (UIModule* module = GameCore::UI()) {
    // Declared as a std::function on purpose: std::any keeps the exact type, and a bare lambda
    // could not be read back as a function.
    const std::function<void()> afterRating = [self, text] {
      if (MyCityController* city = self.Get())
        city->Congratulate(text);
    };
    opened = co_await module->OpenUIAsync(UIPageType::RateGivingPopup, std::any(afterRating), true,
                                          UIPauseMode::Hide);
  }
  // The city is handed on through the congratulation, so it has to follow even when the prompt
  // could not be opened. If the prompt did open, its callback does this instead.
  if (!opened) {
    engine::Log::Warning("[MyCity] no rating prompt; congratulating at once");
    if (MyCityController* city = self.Get())
      city->Congratulate(text);
  }
}

// The city finishes in the alert's callback, not when the alert opens, so the view stays as it is
// until then.
void MyCityController::Congratulate(const std::string& text) {
  AlertPopup::Open("^text_congrats", text, TranslatedYeah(),
                   [self = engine::Ref<MyCityController>(this)] {
                     if (MyCityController* city = self.Get())
                       city->OnFinishCity();
                   });
}

// Clears this city's prices and rows first and calls FinishCity last, because the hook moves on to
// the map. After the last city no hook may be set, and the view simply stays.
void MyCityController::OnFinishCity() {
  PlayerDataController::SetHousePriceList(std::make_shared<PlayerDataController::PriceMap>());
  SetActive(_buildListButton, false);
  ResetBuildList();
  if (FinishCity)
    FinishCity();
}

void MyCityController::ResetBuildList() {
  for (BuildHouseData& entry : _buildHouseDatas) {
    entry.BuiltLandIndex = 0;
    entry.HasBuilt = false;
  }
  BuildListPopup* popup = BuildListPopupScript.Get();
  if (popup == nullptr)
    return;
  for (const engine::Ref<BuildList>& rowRef : popup->BuildLists) {
    BuildList* row = rowRef.Get();
    if (row == nullptr)
      continue;
    for (const auto& star : row->StarImages)
      GameUtility::SetObjectActive(star.Get(), false);
    if (ui::Button* button = row->ActionButton.Get()) {
      // The handlers point to this city, while the popup may be one shared through MyCityManager,
      // so they must not remain for the next city.
      button->onClick.RemoveAll();
      button->interactable = true;
    }
  }
}

// --- Dialogs, hint and analytics -----------------------------------------------------------

void MyCityController::EnableBuildListPopup() {
  BuildListPopup* popup = BuildListPopupScript.Get();
  // A popup already on screen is not opened twice, and the tap makes no sound.
  if (popup != nullptr && popup->GetGameObject().ActiveInHierarchy())
    return;
  Play(Enums::AudioClip::ButtonClick);
  if (UIModule* module = GameCore::UI())
    module->OpenUI(UIPageType::BuildListPopup, std::any(), true, UIPauseMode::Hide);
}

void MyCityController::SetupCoinNotEnoughPopup() {
  // With energy left, the player is sent to the slot tab to earn coins; with none left, a coin
  // pack is offered instead. The handlers capture nothing, so they do not depend on this city
  // staying alive.
  if (PlayerDataController::EnergyCount() != 0) {
    OptionsPopup::Open(
        "^text_warning!", "^text_you_don't_have_enough_coins", "^text_slot", "^text_close",
        [] {
          FirebaseManager::LogEvent("click_spins");
          UIController* controller = UIController::Instance();
          if (TabButtonGroup* bar = controller ? controller->TabBtnGroup() : nullptr)
            bar->TriggerSpecificButton(kSlotTab);
        },
        [] { FirebaseManager::LogEvent("click_close_go_spins"); }, false);
    return;
  }
  auto data = std::make_shared<IAPOptionPopupData>();
  data->TitleKey = "^text_coin_not_enough";
  data->ExplanationKey = "^text_buy_coin_continue";
  data->NoDescriptionKey = "^text_close";
  data->ProductIndex = kCoinPackProduct;
  data->ComfirmAction = [] { FirebaseManager::LogEvent("click_buy"); };
  data->CancelAction = [] { FirebaseManager::LogEvent("click_close_iap_popup"); };
  data->EnableBackgroundClick = false;
  if (UIModule* module = GameCore::UI())
    module->OpenUI(UIPageType::IAPOptionsPopup, data, true, UIPauseMode::Hide);
}

void MyCityController::SendBuildEvent(int index) {
  const Land* land = LandAt(index);
  if (land == nullptr)
    return;
  // Names and values are matched by position, so both lists must change together. The house level
  // is the new one, as HouseLevelUp has raised it before this call.
  _keyParms = {"CityLevel", "BuildingID", "HouseLevel"};
  _valueParms = {std::to_string(PlayerDataController::NowLevel()), std::to_string(land->HouseType),
                 std::to_string(land->NowLevel)};
  FirebaseManager::LogEventWithID("build_action", _keyParms, _valueParms);
}

void MyCityController::SendCoinNotEnoughEvent() {
  const auto prices = PlayerDataController::HousePriceList();
  int64_t smallest = 0;
  if (!prices->empty()) {
    // The cheapest open step: prices of 500, 300 and 900 report 300. An empty list keeps 0, since
    // the minimum of an empty range cannot be read.
    smallest = std::min_element(prices->begin(), prices->end(), [](const auto& a, const auto& b) {
                 return a.second < b.second;
               })->second;
  }
  _keyParms = {"CityLevel", "MinimumHousePrice", "RemainCoin", "RemainEnergy"};
  _valueParms = {std::to_string(PlayerDataController::NowLevel()), std::to_string(smallest),
                 std::to_string(PlayerDataController::CoinCount()),
                 std::to_string(PlayerDataController::EnergyCount())};
  FirebaseManager::LogEventWithID("coin_not_enough", _keyParms, _valueParms);
}

// True while nothing has been built beyond the tutorial's house. Land 3 at level 1 is overlooked,
// but at level 2 it counts as built. An empty list gives true.
bool MyCityController::CheckFirstBuild() const {
  const auto lands = PlayerDataController::LandDatas();
  return std::none_of(lands->begin(), lands->end(), [](const LandData& land) {
    if (land.LandIndex == kTutorialLand && land.NowLevel == 1)
      return false;
    return land.NowLevel > 0;
  });
}

void MyCityController::SetupBuildHintUI() {
  UIController* controller = UIController::Instance();
  if (controller == nullptr)
    return;
  // Called before its results, HintIsOpen and CanBuildHouseCount, are read. The end of PlayShow
  // depends on this order too.
  controller->SetupBuildHint();
  SetActive(_buildHintObj, controller->HintIsOpen);
  if (ui::TextLabel* count = _buildHintCountText.Get())
    count->SetText(std::to_string(controller->CanBuildHouseCount));
}

}  // namespace game
