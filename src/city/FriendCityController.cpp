/*
 * Runs the page of another player's city, where the player looks around, attacks a house or digs
 * for coins. `InteractFriendCityPage` clears what the last target left, then wires the buttons and
 * fills in the target and its lands. Outside the tutorial an attack waits for the server's reply
 * before its show plays; a dig plays at once with rewards `FriendCityManager` already holds. The
 * shows are timed sequences whose last callback leads to `FinishInteractFriendCity`, which prints
 * the result and wires the way out. The widgets and rewards belong to the manager and are shared
 * by the city views.
 */
#include "src/city/FriendCityController.h"

#include <array>
#include <limits>

#include "platform/engine/Log.h"
#include "platform/render/Color.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Shortcuts.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "src/city/CitySprites.h"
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
#include "src/network/CoinManager.h"
#include "src/network/NetworkModule.h"
#include "src/slot/TabPageController.h"
#include "src/startup/FirebaseManager.h"
#include "src/tutorial/TutorialManager.h"
#include "src/tutorial/TutorialStepBase.h"

namespace game {

namespace {

using Type = Enums::InteractFriendCityType;

constexpr int kLandCount = 5;
// House levels run from 0 to this value. A finished house at this level is drawn intact, below it
// damaged.
constexpr int kTopLevel = 4;
constexpr int kHouseTypes = 5;
// Ends a raid and sizes the reward array in `PlayDigShow`, so the two stay in step.
constexpr int kDigs = 3;
constexpr int kSlotTab = 3;
constexpr float kTransitionSeconds = 0.5f;
const render::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const render::Color kBlack{0.0f, 0.0f, 0.0f, 1.0f};

// A made-up city of the tutorial: its name key, its Portraits row and its lands.
struct TutorialCity {
  const char* nameKey;
  int32_t portraitRow;
  std::array<LandData, kLandCount> lands;
};

// Each type other than the two attacks gets the raid city, so callers check `IsTutorialType`
// first. The cities are static, which keeps the returned reference valid.
const TutorialCity& TutorialCityOf(Type type) {
  static const TutorialCity firstAttack{
      "^tutorial_player_name1",
      2,
      {LandData(0, true, 1, 0), LandData(1, false, 0, 0), LandData(2, false, 0, 0),
       LandData(3, true, 4, 4), LandData(4, false, 0, 0)}};
  static const TutorialCity secondAttack{
      "^tutorial_player_name2",
      5,
      {LandData(0, true, 1, 4), LandData(1, true, 2, 4), LandData(2, true, 3, 4),
       LandData(3, true, 4, 4), LandData(4, true, 5, 4)}};
  static const TutorialCity raid{
      "^tutorial_player_name3",
      3,
      {LandData(0, false, 0, 0), LandData(1, false, 0, 0), LandData(2, false, 0, 0),
       LandData(3, false, 0, 0), LandData(4, false, 0, 0)}};
  switch (type) {
    case Type::TutorialAttack:
      return firstAttack;
    case Type::TutorialAttack2:
      return secondAttack;
    default:
      return raid;
  }
}

void Show(const engine::Ref<engine::GameObject>& object, bool on) {
  GameUtility::SetObjectActive(object.Get(), on);
}
template <class T>
void Show(const engine::Ref<T>& component, bool on) {
  GameUtility::SetObjectActive(component.Get(), on);
}
// Switching on also restarts the effect with `Play`; switching off only hides its object.
void Switch(const engine::Ref<ui::ParticleEffect>& effect, bool on) {
  ui::ParticleEffect* particle = effect.Get();
  if (particle == nullptr)
    return;
  GameUtility::SetObjectActive(particle, on);
  if (on)
    particle->Play();
}
// The smoke of a damaged house at `level`: the same table as the own city's.
void ShowSmoke(Land& land, int level) {
  // All three go off first, so a level outside 0 to 3 leaves the land without smoke. Level 1 then
  // shows `FrontSmoke1` and the large back smoke, level 2 only `FrontSmoke2`.
  Switch(land.FrontSmoke1, false);
  Switch(land.FrontSmoke2, false);
  Switch(land.BackLargeSmoke, false);
  if (level < 0 || level >= kTopLevel)
    return;
  Switch(land.FrontSmoke2, level == 0 || level == 2);
  Switch(land.FrontSmoke1, level == 1 || level == 3);
  Switch(land.BackLargeSmoke, level <= 1);
}

void Play(Enums::AudioClip clip) {
  if (AudioModule* audio = GameCore::Audio())
    audio->PlaySFX(clip);
}
void Raise(EventType type) {
  if (EventModule* bus = GameCore::Event())
    bus->Invoke(type, EventArgs::Empty());
}

// Without a translation table the key itself is shown, so the label is not left blank.
std::string Translate(std::string_view key) {
  const I18N* i18n = I18N::instance();
  return i18n ? i18n->getValue(key) : std::string(key);
}
// The key's translation with one argument; the argument is never read as a format.
std::string Translate(std::string_view key, FormatArg argument) {
  const I18N* i18n = I18N::instance();
  if (i18n == nullptr)
    return std::string(key);
  const std::array<FormatArg, 1> arguments{std::move(argument)};
  return i18n->getValue(key, arguments);
}
std::string YouWon(int64_t coins) {
  return Translate("^text_you_won", Extension::InStandard(coins));
}

void SetLabelKey(ui::TextLabel* label, std::string_view key) {
  // The cast of a null label gives null, and the second test then skips it. A `StyledText` is
  // passed under its own type so that `SetKey` receives it as one.
  if (auto* styled = dynamic_cast<StyledText*>(label))
    Extension::SetKey(styled, key);
  else if (label != nullptr)
    Extension::SetKey(label, key);
}
template <class Label>
void SetLabelText(const engine::Ref<Label>& label, const std::string& text) {
  if (Label* shown = label.Get())
    shown->SetText(text);
}

// The server's reward; an overflowing product stops at the largest balance.
int64_t Product(int64_t coins, int32_t multiplier) {
  int64_t product = 0;
  // The builtin returns true on overflow. The signs then pick the limit: 4 x 10^18 coins times 3
  // passes the int64 maximum of about 9.2 x 10^18 and gives that maximum, while unlike signs give
  // the minimum.
  if (!__builtin_mul_overflow(coins, static_cast<int64_t>(multiplier), &product))
    return product;
  return (coins < 0) == (multiplier < 0) ? std::numeric_limits<int64_t>::max()
                                         : std::numeric_limits<int64_t>::min();
}

}  // namespace

void FriendCityController::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  auto declaration = registry.Declare<FriendCityController>("FriendCityController");
  DeclareBase(declaration);
  declaration
      .Property<std::string>(
          "_attackSprite", [](const FriendCityController& c) { return c.AttackSpriteAddress(); },
          [](FriendCityController& c, const std::string& v) {
            // The template sets one address at a time, so each setter passes the other address
            // along unchanged. The second setter starts both loads again, and the generation count
            // drops late answers to the first.
            c.SetActionSpriteAddresses(v, c.RaidSpriteAddress());
          },
          ui::TemplateProperty::Asset::SpriteAddress)
      .Property<std::string>(
          "_raidSprite", [](const FriendCityController& c) { return c.RaidSpriteAddress(); },
          [](FriendCityController& c, const std::string& v) {
            c.SetActionSpriteAddresses(c.AttackSpriteAddress(), v);
          },
          ui::TemplateProperty::Asset::SpriteAddress)
      .Reference("_friendCityPage", &FriendCityController::_friendCityPage);
}

// The caption is expected on the button's first child. A missing button, child or label gives
// null, which `SetLabelKey` accepts.
ui::TextLabel* FriendCityController::LabelOf(const ui::Button* button) {
  if (button == nullptr || button->GetGameObject().ChildCount() == 0)
    return nullptr;
  return button->GetGameObject().GetChild(0).GetComponent<ui::TextLabel>();
}

void FriendCityController::SetActionSpriteAddresses(std::string attack, std::string raid) {
  m_attackSpriteAddress = std::move(attack);
  m_raidSpriteAddress = std::move(raid);
  // Separate from the base's private counter, so a new list of house pictures does not outdate
  // these two.
  const uint64_t generation = ++m_spriteGeneration;
  // The order of this list fixes the meaning of the index: 0 is the attack picture, 1 the raid
  // picture.
  CitySprites::Load(*this, {m_attackSpriteAddress, m_raidSpriteAddress},
                    [this, generation](size_t i, SpritePtr sprite) {
                      if (generation == m_spriteGeneration)
                        (i == 0 ? _attackSprite : _raidSprite) = std::move(sprite);
                    });
}

bool FriendCityController::IsAttackType(InteractType type) {
  return type == Type::Attack || type == Type::TutorialAttack || type == Type::TutorialAttack2;
}

// `TutorialRaid` belongs here but not to the attack types; `SetupTarget` turns it into a plain
// `Raid`.
bool FriendCityController::IsTutorialType(InteractType type) {
  return type == Type::TutorialAttack || type == Type::TutorialAttack2 ||
         type == Type::TutorialRaid;
}

// A made-up city is never sent to the server, even outside the tutorial's own steps.
bool FriendCityController::InTutorial() const {
  return m_tutorialCity || TutorialManager::IsInTutorial();
}

// Null stands both for an index outside the list and for an entry with no land behind it, so
// callers need one test.
Land* FriendCityController::LandAt(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= _landArr.size())
    return nullptr;
  return _landArr[static_cast<size_t>(index)].Get();
}

// --- Opening the page -------------------------------------------------------------------

void FriendCityController::InteractFriendCityPage(InteractType type) {
  // The order matters: stop and clear first, then fill. `SetupLand` mostly switches things on and
  // depends on the resets before it.
  FriendCityManager* manager = FriendCityManager::Instance();
  if (manager == nullptr) {
    engine::Log::Warning("[FriendCity] no FriendCityManager; the target city stays closed");
    return;
  }
  // A pick from a list sets the page up again while an earlier show may still be due.
  StopShows();
  // A reply that is still due will be ignored by its serial and so cannot clear this flag. Left
  // set, it would block attack taps on the new target.
  m_attackPending = false;
  ++m_attackSerial;  // a reply still due belongs to the page as it was
  // Set before anything asks `InTutorial`, which must answer for the new target and not the last
  // one.
  m_tutorialCity = IsTutorialType(type);
  manager->ResetFriendCityPage();
  FriendCityController* previous = manager->NowCityController.Get();
  // Only one city view stays visible. Setting up the same view again skips this.
  if (previous != nullptr && previous != this)
    previous->GetGameObject().SetActive(false);
  manager->NowCityController = this;
  if (engine::GameObject* list = manager->ChangeFriendListPanel.Get(); list && list->ActiveSelf())
    list->SetActive(false);
  else if (engine::GameObject* revenge = manager->AttackRevengeFriendListPanel.Get();
           revenge && revenge->ActiveSelf())
    revenge->SetActive(false);
  // Must come before `SetupLand`: a land missing from the new target's data would otherwise keep
  // the previous target's house and button.
  ResetLand();
  SubscribeSwipeOff();
  SetupButtons(type, *manager);
  SetupTarget(type, *manager);
  // Needs the `_landDatas` and `_initCityType` that `SetupTarget` has just stored.
  SetupLand();
  if (UIController* controller = UIController::Instance())
    controller->SwitchMainUINav(false);
  // A view hidden for another one comes back with its page, which may be the view itself.
  GetGameObject().SetActive(true);
  Show(_friendCityPage, true);
  Show(manager->UserDataGroup, true);
  ReclaimTutorialSteps();
}

// The made-up cities' land buttons share tutorial steps across their views, which all stay
// loaded: the view opened last must hold the steps it shows.
void FriendCityController::ReclaimTutorialSteps() {
  for (TutorialStepBase* marker : GetGameObject().GetComponentsInChildren<TutorialStepBase>())
    marker->Reclaim();
}

void FriendCityController::SetupButtons(InteractType type, FriendCityManager& manager) {
  // An attack offers two ways to another target, the revenge list and the change list, each with
  // its own close button.
  if (IsAttackType(type)) {
    Show(manager.RevengeButton, true);
    Show(manager.ChangeFriendsButton, true);
    auto rewire = [this](const engine::Ref<ui::Button>& button, auto action) {
      if (ui::Button* b = button.Get()) {
        // These buttons belong to the manager and outlive one set-up. Without the removal,
        // handlers from an earlier target would run beside the new one.
        b->onClick.RemoveAll();
        b->onClick.Add(this, action);
      }
    };
    rewire(manager.RevengeButton, [this, type] { OpenRevengeFriendPanel(type); });
    rewire(manager.ChangeFriendsButton, [this, type] { OnChangeTargetTap(type); });
    rewire(manager.CloseChangeFriendsPanelButton, [this] { CloseSelectUserPanel(); });
    rewire(manager.CloseRevengePanelButton, [this] { CloseSelectUserPanel(); });
    return;
  }
  // Raids get no button here; their way out is wired by `FinishInteractFriendCity` once the digs
  // are done.
  if (type != Type::Visit)
    return;
  ui::Button* back = manager.BottomConfirmButton.Get();
  if (back == nullptr)
    return;
  GameUtility::SetObjectActive(back, true);
  SetLabelKey(LabelOf(back), "^text_back");
  back->onClick.RemoveAll();
  // A visit ends directly, without the black transition of `LeaveFriendCityPage`.
  back->onClick.Add(this, [this] {
    // Taken off before the swipe is enabled below; a leftover subscription would disable it again
    // when popups close.
    UnsubscribeSwipeOff();
    Show(_friendCityPage, false);
    if (FriendCityManager* m = FriendCityManager::Instance())
      m->ResetFriendCityPage();
    Play(Enums::AudioClip::ButtonClick);
    if (UIController* controller = UIController::Instance())
      controller->EnableSwipeGesture(true);
  });
}

void FriendCityController::SetupTarget(InteractType type, FriendCityManager& manager) {
  _landDatas.clear();
  if (IsTutorialType(type)) {
    const TutorialCity& city = TutorialCityOf(type);
    const std::string name = Translate(city.nameKey);
    SetLabelText(manager.FriendName, name);
    SetLabelText(manager.InteractInfoUserName, name);
    // Stays empty when the table or the row is missing. `ShowPortrait` then clears the pictures,
    // and the name still shows.
    std::string icon;
    const DataTableModule* tables = DataTableModule::Active();
    if (const auto* portraits = tables ? tables->GetDataTable<Portraits>() : nullptr) {
      if (auto row = portraits->GetDataRow(city.portraitRow))
        icon = row->IconName();
    }
    if (icon.empty())
      engine::Log::Warning("[FriendCity] no portrait in row " + std::to_string(city.portraitRow));
    ShowPortrait(icon, true, true);
    _landDatas.assign(city.lands.begin(), city.lands.end());
    // Later code needs to know only one raid type, and `m_tutorialCity` still remembers the
    // tutorial. The two tutorial attacks keep their types because `PlayAttackShow` gives them
    // different outcomes.
    _initCityType = type == Type::TutorialRaid ? Type::Raid : type;
    return;
  }
  const FriendData& target = manager.NowFriendData;
  // A visit has no result panel to fill, so it leaves that panel's name and portrait alone.
  const bool withInfo = type != Type::Visit;
  ShowPortrait(target.FriendImageID, false, withInfo);
  SetLabelText(manager.FriendName, target.UserName);
  if (withInfo)
    SetLabelText(manager.InteractInfoUserName, target.UserName);
  _landDatas = manager.NowFriendLandData;
  _initCityType = type;
}

// The portrait into the name group and, with `both`, the result panel. A newer target's
// picture wins over one still on its way.
void FriendCityController::ShowPortrait(const std::string& portrait, bool builtin, bool both) {
  // Raised even when no load follows, so a picture requested for the previous target cannot appear
  // after the images were cleared.
  const uint64_t generation = ++m_portraitGeneration;
  SpriteLoader* sprites = GameCore::SpriteLoader();
  if (sprites == nullptr || (builtin && portrait.empty())) {
    // The previous target's picture must not stay under this name.
    if (FriendCityManager* manager = FriendCityManager::Instance()) {
      if (ui::Image* image = manager->FriendImage.Get())
        image->SetSprite(nullptr);
      if (ui::Image* image = manager->InteractInfoUserImage.Get(); image && both)
        image->SetSprite(nullptr);
    }
    return;
  }
  SpriteCallBack arrived{this, [this, generation, both](std::shared_ptr<const render::Sprite> s) {
                           if (generation != m_portraitGeneration)
                             return;
                           // Looked up again on arrival, since the manager may have gone while the
                           // picture loaded.
                           FriendCityManager* manager = FriendCityManager::Instance();
                           if (manager == nullptr)
                             return;
                           if (ui::Image* image = manager->FriendImage.Get())
                             image->SetSprite(s);
                           if (ui::Image* image = manager->InteractInfoUserImage.Get();
                               image && both)
                             image->SetSprite(s);
                         }};
  // Tutorial portraits are named by a table row and use the sprite path; real players' image ids
  // go through `LoadPortrait`.
  if (builtin)
    sprites->TryGetSprite(portrait, std::move(arrived));
  else
    sprites->LoadPortrait(portrait, std::move(arrived));
}

// --- The lands ------------------------------------------------------------------------------

void FriendCityController::SetupLand() {
  const FriendCityManager* manager = FriendCityManager::Instance();
  for (const LandData& d : _landDatas) {
    Land* land = LandAt(d.LandIndex);
    // One bad entry is skipped and the rest of the city still appears. House type 0 is valid and
    // means no house, so nothing is drawn for it.
    if (land == nullptr || d.HouseType < 0 || d.HouseType > kHouseTypes || d.NowLevel < 0 ||
        d.NowLevel > kTopLevel) {
      engine::Log::Warning("[FriendCity] city " + CityID + " skips land " +
                           std::to_string(d.LandIndex) + " (house " + std::to_string(d.HouseType) +
                           ", level " + std::to_string(d.NowLevel) + ")");
      continue;
    }
    land->NowLevel = d.NowLevel;
    land->IsFinished = d.IsFinish;
    land->HouseType = d.HouseType;
    const int t = d.HouseType;
    if (t > 0) {
      if (d.IsFinish) {
        ui::Image* house = land->HouseImage.Get();
        if (house != nullptr) {
          // Type 3 at level 4 takes picture 4, the intact one; at level 2 it takes picture 5, the
          // damaged one, and gets smoke below.
          house->SetSprite(GetHouseSprite(d.NowLevel >= kTopLevel ? 2 * t - 2 : 2 * t - 1));
          GameUtility::SetObjectActive(house, true);
        }
        if (d.NowLevel < kTopLevel)
          ShowSmoke(*land, d.NowLevel);
      } else if (d.NowLevel >= 1 && manager != nullptr) {
        // Scaffold pictures start at level 1, so level 1 uses entry 0. An unfinished house at
        // level 0 shows neither house nor scaffold.
        const size_t scaffold = static_cast<size_t>(d.NowLevel - 1);
        ui::Image* building = land->BuildingImage.Get();
        if (building != nullptr && scaffold < manager->BuildingImage.size()) {
          building->SetSprite(manager->BuildingImage[scaffold]);
          GameUtility::SetObjectActive(building, true);
        }
      }
    }
    // A house at level 0 offers no attack. That keeps the `NowLevel - 1` used by the hit show
    // within 0 to 3.
    if (IsAttackType(_initCityType) && d.IsFinish && d.NowLevel > 0)
      ShowAttackButton(*land, d.LandIndex);
  }
  if (_initCityType != Type::Raid)
    return;
  // Goes through the view's lands, not the target's data, so empty lands can be dug as well.
  for (int i = 0; i < static_cast<int>(_landArr.size()); ++i) {
    if (Land* land = LandAt(i))
      ShowDigButton(*land, i);
  }
  if (manager != nullptr) {
    // One marker for each dig still to come; `PlayDigShow` hides them in order.
    for (const auto& marker : manager->RaidImage)
      Show(marker, true);
  }
}

void FriendCityController::ShowAttackButton(Land& land, int landIndex) {
  Show(land.LandImage, false);
  Show(land.FunctionGroup, true);
  ui::Button* button = land.ActionButton.Get();
  if (button == nullptr)
    return;
  if (auto* image = button->GetGameObject().GetComponent<ui::Image>())
    image->SetSprite(_attackSprite);
  // The same button serves attacks and digs, and an added handler does not replace the old one.
  // Clearing first keeps one tap to one action.
  button->onClick.RemoveAll();
  button->onClick.Add(this, [this, landIndex] { OnAttackTap(landIndex); });
}

void FriendCityController::ShowDigButton(Land& land, int landIndex) {
  // A land without a house has no picture of its own, so its ground image is shown under the
  // button.
  if (land.HouseType == 0)
    Show(land.LandImage, true);
  Show(land.FunctionGroup, true);
  ui::Button* button = land.ActionButton.Get();
  if (button == nullptr)
    return;
  if (auto* image = button->GetGameObject().GetComponent<ui::Image>())
    image->SetSprite(_raidSprite);
  button->onClick.RemoveAll();
  button->onClick.Add(this, [this, landIndex] { OnDigTap(landIndex); });
}

// Returns each land to its empty state, covering both the data of the previous target and whatever
// a stopped show left visible. The scaffold's sprite may stay, because its image is hidden and
// `SetupLand` assigns a sprite before showing it.
void FriendCityController::ResetLand() {
  for (const auto& ref : _landArr) {
    Land* land = ref.Get();
    if (land == nullptr)
      continue;
    land->IsFinished = false;
    land->HouseType = 0;
    land->NowLevel = 0;
    land->IsRaided = false;
    if (ui::Image* house = land->HouseImage.Get()) {
      house->SetSprite(nullptr);
      house->SetColor(kWhite);
    }
    if (ui::Image* building = land->BuildingImage.Get())
      building->SetColor(kWhite);
    Show(land->LandImage, false);
    Show(land->AttackedCoin, false);
    Show(land->HouseImage, false);
    Show(land->BuildingImage, false);
    Show(land->FrontSmoke1, false);
    Show(land->FrontSmoke2, false);
    Show(land->BackLargeSmoke, false);
    // Left on by a show that was stopped part-way.
    Show(land->HandImage, false);
    Show(land->CoinParticle, false);
    // A handler left here would still carry the action of the previous target.
    if (ui::Button* button = land->ActionButton.Get())
      button->onClick.RemoveAll();
    Show(land->FunctionGroup, false);
  }
}

// Only hides the groups. The tap handlers stay wired, which lets `EndDig` bring back the remaining
// dig buttons by showing them.
void FriendCityController::HideActionButtons() {
  for (const auto& ref : _landArr) {
    if (Land* land = ref.Get())
      Show(land->FunctionGroup, false);
  }
}

// --- Taps -------------------------------------------------------------------------------------

void FriendCityController::OnAttackTap(int landIndex) {
  // One attack at a time: the first test covers the wait for the server, the second the show that
  // follows.
  if (m_attackPending || IsShowRunning())
    return;
  FriendCityManager* manager = FriendCityManager::Instance();
  if (manager == nullptr)
    return;
  // Kept in a member because the server's reply arrives later and `OnRequestAttackCallback` needs
  // the land again.
  _attackLandIndex = landIndex;
  Play(Enums::AudioClip::ButtonClick);
  HideActionButtons();
  // A list opened now would set the page up again under the running request and show.
  Show(manager->RevengeButton, false);
  Show(manager->ChangeFriendsButton, false);
  // The tutorial's outcome and reward are fixed locally, so the show starts without a request.
  if (InTutorial()) {
    InteractHouse(_initCityType, _attackLandIndex);
    return;
  }
  if (UIController* controller = UIController::Instance())
    controller->SetupLoadingPanel(Translate("^text_wait_attack"), false, false);
  // Set before the network is looked up; the direct failure call below clears it through the same
  // path as a real reply.
  m_attackPending = true;
  NetworkModule* network = GameCore::Network();
  if (network == nullptr) {
    OnRequestAttackCallback(std::nullopt, NetworkErrorMessage::CONNECTION_FAILED);
    return;
  }
  // The reply carries this number. Setting the page up again raises the counter, so an older reply
  // no longer matches and cannot start a show on the new target.
  const uint64_t serial = ++m_attackSerial;
  network->RequestAttack(
      manager->NowFriendData.UID, _attackLandIndex,
      {this, [this, serial](std::optional<AttackSchema> schema, NetworkErrorMessage message) {
         if (serial == m_attackSerial) {
           OnRequestAttackCallback(std::move(schema), message);
         } else if (UIController* controller = UIController::Instance()) {
           controller->CloseLoadingPanelAsync();  // only its overlay is left
         }
       }});
}

void FriendCityController::OnDigTap(int landIndex) {
  const Land* land = LandAt(landIndex);
  // The count goes up when a dig starts, so a fourth tap is refused here even before the result
  // appears.
  if (IsShowRunning() || land == nullptr || land->IsRaided || _raidCount >= kDigs)
    return;
  InteractHouse(_initCityType, landIndex);
}

void FriendCityController::OnRequestAttackCallback(std::optional<AttackSchema> schema,
                                                   NetworkErrorMessage message) {
  UIController* controller = UIController::Instance();
  // Cleared for success and failure alike, or no later attack tap would be accepted.
  m_attackPending = false;
  // Asked for again because the earlier one-shot may have been used up by a popup that closed in
  // the meantime.
  SubscribeSwipeOff();
  FriendCityManager* manager = FriendCityManager::Instance();
  // A successful status alone is not enough: without a battle in the reply there is neither result
  // nor reward, and the failure path runs.
  if (message == NetworkErrorMessage::Success && schema && schema->battle) {
    const BattleSchema& battle = *schema->battle;
    // Must be stored before `InteractHouse`, which decides at once between the hit and the blocked
    // show.
    _attackResult = battle.interactType;
    InteractHouse(_initCityType, _attackLandIndex);
    if (controller != nullptr)
      controller->CloseLoadingPanelAsync();
    // Setting this after the show has started is early enough: the show reads it only in its last
    // callback, at 2.1 or 4.0 seconds.
    if (manager != nullptr)
      manager->AttackRaward = Product(battle.earnCoinCount, battle.multiplySpin);
    return;
  }
  // Keeps the reward of an earlier attack from being reported for this one.
  if (manager != nullptr)
    manager->AttackRaward = 0;
  if (controller != nullptr)
    controller->CloseLoadingPanelAsync();
  // The popup may outlast this view, so its button holds a `Ref` and does nothing once the view is
  // gone.
  AlertPopup::Open("^text_warning!", "^text_check_internet", "^text_yeah!",
                   [self = engine::Ref<FriendCityController>(this)] {
                     if (FriendCityController* city = self.Get())
                       city->LeaveFriendCityPage();
                   });
}

// --- The shows ----------------------------------------------------------------------------

// A show stopped part-way leaves its props as they stood; they go back to their rest.
void FriendCityController::StopShows() {
  // Read before the kills, after which neither sequence would count as active.
  const bool stopped = m_show.IsActive() || m_flip.IsActive();
  m_show.Kill();
  m_flip.Kill();
  FriendCityManager* manager = FriendCityManager::Instance();
  // When nothing was running the props are already at rest and are left alone.
  if (!stopped || manager == nullptr)
    return;
  RestShowProps(*manager);
  Show(manager->WreckingBallNormal, false);
  if (StyledText* count = manager->RaidCountText.Get()) {
    // The dig show grows this label from scale 0, so a label caught half-grown has to return
    // there.
    ui::RectOf(count->GetGameObject()).SetLocalScale({0.0f, 0.0f});
    GameUtility::SetObjectActive(count, false);
  }
}

void FriendCityController::RestShowProps(FriendCityManager& manager) {
  if (ui::RectTransform* shields = manager.ShieldGroup.Get())
    shields->SetLocalScale({0.0f, 0.0f});
  // The positions are valid only after `PlayAttackShow` has stored them. Without the flag,
  // stopping a dig show would move the shields to coordinates nobody recorded.
  if (m_shieldsRemembered) {
    m_shieldsRemembered = false;
    if (ui::RectTransform* left = manager.ShieldLeft.Get()) {
      left->SetLocalPosition(m_shieldLeftAt);
      left->SetLocalRotation(0.0f);
    }
    if (ui::RectTransform* right = manager.ShieldRight.Get()) {
      right->SetLocalPosition(m_shieldRightAt);
      right->SetLocalRotation(0.0f);
    }
  }
  Show(manager.WreckingBallWhite, false);
  Show(manager.ExplosionParticle, false);
}

// Shared entry to both shows. It first clears the page of buttons and target details, so nothing
// else can be tapped while the show plays. A visit type starts no show.
void FriendCityController::InteractHouse(InteractType interactType, int landIndex) {
  if (FriendCityManager* manager = FriendCityManager::Instance())
    Show(manager->UserDataGroup, false);
  HideActionButtons();
  Land* land = LandAt(landIndex);
  if (land == nullptr) {
    engine::Log::Warning("[FriendCity] no land " + std::to_string(landIndex));
    return;
  }
  if (IsAttackType(interactType))
    PlayAttackShow(interactType, *land);
  else if (interactType == Type::Raid)
    PlayDigShow(*land);
}

void FriendCityController::PlayAttackShow(InteractType type, Land& land) {
  FriendCityManager* manager = FriendCityManager::Instance();
  if (manager == nullptr)
    return;
  Show(manager->WreckingBallNormal, true);
  // Stored before the blocked show pushes the shields apart, so that `RestShowProps` can put them
  // back for the next attack.
  if (const ui::RectTransform* left = manager->ShieldLeft.Get())
    m_shieldLeftAt = left->GetLocalPosition();
  if (const ui::RectTransform* right = manager->ShieldRight.Get())
    m_shieldRightAt = right->GetLocalPosition();
  m_shieldsRemembered = true;
  Play(Enums::AudioClip::AttackStart);
  // The first tutorial attack gets through and the second is blocked, whatever `_attackResult`
  // holds; a normal attack follows the server.
  const bool blocked =
      type == Type::TutorialAttack2 || (_attackResult == kDefended && type != Type::TutorialAttack);
  // No server credits a tutorial attack, so its coins are added here, before the show. The result
  // panel later names the same amount.
  if (InTutorial()) {
    if (CoinManager* coins = CoinManager::Instance())
      coins->Get(blocked ? manager->AttackTutorialFailReward
                         : manager->AttackTutorialSuccessReward);
  }
  // The callbacks run seconds later, when the page or the land may be gone, so they hold
  // references and test them again.
  engine::Ref<FriendCityManager> m(manager);
  engine::Ref<Land> target(&land);
  tween::Sequence show = tween::Sequence::Create();
  // A hit: the page shakes at 0.6 seconds, the house at 1.1, the damaged picture appears at 1.6
  // and the show ends at 2.1.
  if (!blocked) {
    show.InsertCallback(0.6f, {*this, [this] {
                                 Play(Enums::AudioClip::AttackStart);
                                 tween::DoShakeAnchorPos(ui::RectOf(GetGameObject()), 0.5f,
                                                         {0.0f, 70.0f}, 30, 0.0f, true);
                               }});
    show.InsertCallback(1.1f, {*this, [m, target] {
                                 if (FriendCityManager* page = m.Get())
                                   Show(page->WreckingBallNormal, false);
                                 if (Land* l = target.Get(); l && l->HouseImage)
                                   tween::DoShakeScale(ui::RectOf(l->HouseImage->GetGameObject()),
                                                       0.5f, {0.3f, 0.3f}, 10, 90.0f, true);
                               }});
    show.InsertCallback(1.6f, {*this, [this, target] {
                                 Land* l = target.Get();
                                 if (l == nullptr)
                                   return;
                                 // The damaged picture of the type: type 2 takes entry 3.
                                 if (ui::Image* house = l->HouseImage.Get())
                                   house->SetSprite(GetHouseSprite(2 * l->HouseType - 1));
                                 // The smoke matches the level after the loss of one, so a house
                                 // hit at level 4 smokes like level 3. `NowLevel` itself is not
                                 // changed.
                                 ShowSmoke(*l, l->NowLevel - 1);
                                 Switch(l->AttackedCoin, true);
                                 Play(Enums::AudioClip::SlotCoin);
                               }});
    show.InsertCallback(2.1f, {*this, [this] { EndAttackShow(false); }});
  } else {
    // A blocked attack: a flashing ball replaces the normal one at 0.3 seconds, shields appear at
    // 2.2, fly apart at 3.0, and the show ends at 4.0.
    show.InsertCallback(0.3f, {*this, [m] {
                                 FriendCityManager* page = m.Get();
                                 if (page == nullptr)
                                   return;
                                 Show(page->WreckingBallNormal, false);
                                 if (ui::Image* white = page->WreckingBallWhite.Get()) {
                                   white->SetColor(kWhite);
                                   GameUtility::SetObjectActive(white, true);
                                 }
                               }});
    show.InsertCallback(2.2f, {*this, [m] {
                                 FriendCityManager* page = m.Get();
                                 if (page == nullptr)
                                   return;
                                 if (ui::Image* white = page->WreckingBallWhite.Get())
                                   tween::DoColor(*white, {0, 0, 0, 0}, 0.5f);
                                 // Grows from scale 0 over half a second and is done at 2.7, just
                                 // when the shake below starts from the new scale.
                                 if (ui::RectTransform* shields = page->ShieldGroup.Get())
                                   tween::DoScale(*shields, 0.5f, 0.5f);
                               }});
    show.InsertCallback(
        2.7f, {*this, [m] {
                 if (FriendCityManager* page = m.Get(); page && page->ShieldGroup)
                   tween::DoShakeScale(*page->ShieldGroup, 0.3f, {0.5f, 0.5f}, 10, 90.0f, true);
               }});
    show.InsertCallback(3.0f, {*this, [this, m] {
                                 FriendCityManager* page = m.Get();
                                 if (page == nullptr)
                                   return;
                                 Show(page->ExplosionParticle, true);
                                 Play(Enums::AudioClip::DefenseSuccess);
                                 if (ui::RectTransform* right = page->ShieldRight.Get()) {
                                   tween::DoLocalRotate(*right, -20.0f, 0.5f);
                                   // Only x moves, to 150 on this side and -150 on the other; y
                                   // stays at the remembered height. The move ends at 3.5, before
                                   // the show does.
                                   tween::DoLocalMove(*right, {150.0f, m_shieldRightAt.y}, 0.5f);
                                 }
                                 if (ui::RectTransform* left = page->ShieldLeft.Get()) {
                                   tween::DoLocalRotate(*left, 20.0f, 0.5f);
                                   tween::DoLocalMove(*left, {-150.0f, m_shieldLeftAt.y}, 0.5f);
                                 }
                               }});
    show.InsertCallback(4.0f, {*this, [this] { EndAttackShow(true); }});
    // The flips run beside the show and end by themselves after their 20 steps.
    tween::Sequence flip = tween::Sequence::Create();
    // Twenty steps of 0.1 seconds end at 2.0, before the fade to transparent begins at 2.2. A
    // later flip would overwrite the fading colour.
    for (int step = 0; step < 20; ++step) {
      flip.AppendInterval(0.1f);
      flip.AppendCallback({*this, [m] {
                             FriendCityManager* page = m.Get();
                             ui::Image* white = page ? page->WreckingBallWhite.Get() : nullptr;
                             if (white != nullptr)
                               white->SetColor(white->GetColor() == kWhite ? kBlack : kWhite);
                           }});
    }
    flip.SetLink(*this);
    // Held apart from `m_show` so that `StopShows` can kill both.
    m_flip = flip;
  }
  show.SetLink(*this);
  m_show = show;
}

// Props go back to rest before the result appears, and the tutorial is told last, when the result
// panel is already set up.
void FriendCityController::EndAttackShow(bool blocked) {
  if (FriendCityManager* manager = FriendCityManager::Instance())
    RestShowProps(*manager);
  FinishInteractFriendCity(blocked);
  if (InTutorial())
    Raise(EventType::Tutorial);
}

void FriendCityController::PlayDigShow(Land& land) {
  FriendCityManager* manager = FriendCityManager::Instance();
  if (manager == nullptr)
    return;
  // Uses the count before it is raised, so the first dig hides marker 0.
  if (_raidCount >= 0 && static_cast<size_t>(_raidCount) < manager->RaidImage.size())
    Show(manager->RaidImage[static_cast<size_t>(_raidCount)], false);
  ++_raidCount;
  // Marked at the start of the show; `EndDig` uses it to leave this land without a button.
  land.IsRaided = true;
  int64_t amount = 0;
  const bool tutorial = InTutorial();
  if (tutorial) {
    // Each tutorial dig pays a third on the spot: a reward of 3,000 gives 1,000 per dig.
    amount = manager->RaidTutorialReward / kDigs;
    if (CoinManager* coins = CoinManager::Instance())
      coins->Get(amount);
  } else {
    // Rewards follow the order of the digs, not the lands: whichever land is dug first pays
    // `RaidFirstReward`.
    const std::array<int64_t, kDigs> rewards{manager->RaidFirstReward, manager->RaidSecondReward,
                                             manager->RaidThirdReward};
    // The count is already raised, so digs 1 to 3 read entries 0 to 2.
    amount = _raidCount <= kDigs ? rewards[static_cast<size_t>(_raidCount - 1)] : 0;
  }
  // Outside the tutorial a reward of 0 means an empty land: no coins, no label and a shorter show.
  const bool empty = amount == 0 && !tutorial;
  if (!empty)
    SetLabelText(manager->RaidCountText, Extension::InStandard(amount));
  engine::Ref<FriendCityManager> m(manager);
  engine::Ref<Land> target(&land);
  Show(land.HandImage, true);
  tween::Sequence show = tween::Sequence::Create();
  show.InsertCallback(
      0.75f,
      {*this, [target] {
         Land* l = target.Get();
         if (l == nullptr)
           return;
         Show(l->HandImage, false);
         tween::DoShakeScale(ui::RectOf(l->GetGameObject()), 0.5f, {0.3f, 0.3f}, 10, 90.0f, true);
       }});
  if (empty) {
    // The shake starts at 0.75 and lasts 0.5 seconds, so an empty dig ends as the land comes to
    // rest.
    show.InsertCallback(1.25f, {*this, [this] { EndDig(); }});
  } else {
    show.InsertCallback(1.25f, {*this, [target] {
                                  if (Land* l = target.Get())
                                    Show(l->CoinParticle, true);
                                  Play(Enums::AudioClip::SlotCoin);
                                }});
    // The amount grows until 2.35, holds, then shrinks from 2.55 to 2.85, when the show ends and
    // `EndDig` hides it.
    show.InsertCallback(2.05f, {*this, [m] {
                                  FriendCityManager* page = m.Get();
                                  if (page == nullptr || !page->RaidCountText)
                                    return;
                                  // A label drawn at scale 0 would still show at its least size.
                                  Show(page->RaidCountText, true);
                                  tween::DoScale(ui::RectOf(page->RaidCountText->GetGameObject()),
                                                 1.0f, 0.3f);
                                }});
    show.InsertCallback(
        2.55f, {*this, [m] {
                  if (FriendCityManager* page = m.Get(); page && page->RaidCountText)
                    tween::DoScale(ui::RectOf(page->RaidCountText->GetGameObject()), 0.0f, 0.3f);
                }});
    show.InsertCallback(2.85f, {*this, [this] { EndDig(); }});
  }
  show.SetLink(*this);
  m_show = show;
}

void FriendCityController::EndDig() {
  if (FriendCityManager* manager = FriendCityManager::Instance())
    Show(manager->RaidCountText, false);
  // Covers all lands because this callback is not told which one was dug.
  for (const auto& ref : _landArr) {
    if (Land* land = ref.Get())
      Show(land->CoinParticle, false);
  }
  // The third dig leads to the result; before that, the buttons return on the lands not yet dug.
  if (_raidCount >= kDigs) {
    FinishInteractFriendCity(false);
  } else {
    for (const auto& ref : _landArr) {
      if (Land* land = ref.Get(); land && !land->IsRaided)
        Show(land->FunctionGroup, true);
    }
  }
  if (InTutorial())
    Raise(EventType::Tutorial);
}

// --- The result and the way out ---------------------------------------------------------------

void FriendCityController::FinishInteractFriendCity(bool isFail) {
  FriendCityManager* manager = FriendCityManager::Instance();
  if (manager == nullptr)
    return;
  Show(manager->InteractInfoGroup, true);
  const bool tutorial = InTutorial();
  std::string text;
  // A nonzero count is what tells a raid from an attack here, so it may be reset only after the
  // text is built.
  if (_raidCount != 0) {
    text = YouWon(tutorial ? manager->RaidTutorialReward
                           : manager->RaidFirstReward + manager->RaidSecondReward +
                                 manager->RaidThirdReward);
  } else if (isFail) {
    // Reads the name back from the label that `SetupTarget` filled, which serves tutorial cities
    // and real players alike.
    const ui::TextLabel* name = manager->InteractInfoUserName.Get();
    text = Translate("^text_attack_failed", name ? name->GetText() : std::string()) + "\n" +
           YouWon(tutorial ? manager->AttackTutorialFailReward : manager->AttackRaward);
  } else {
    text = YouWon(tutorial ? manager->AttackTutorialSuccessReward : manager->AttackRaward);
  }
  SetLabelText(manager->InteractInfoText, text);
  // Cleared together with the count, so the next raid starts at its first dig with no leftover
  // reward.
  manager->RaidFirstReward = 0;
  manager->RaidSecondReward = 0;
  manager->RaidThirdReward = 0;
  _raidCount = 0;
  ui::Button* confirm = manager->BottomConfirmButton.Get();
  GameUtility::SetObjectActive(confirm, true);
  if (manager->CheckCanInvitateUser()) {
    FirebaseManager::LogEvent("Show_Add_Friend_Button");
    Show(manager->InviteFriendButton, true);
  }
  if (confirm == nullptr)
    return;
  SetLabelKey(LabelOf(confirm), "^text_yeah!");
  confirm->onClick.RemoveAll();
  confirm->onClick.Add(this, [this] {
    if (FriendCityManager* m = FriendCityManager::Instance(); m && m->BottomConfirmButton)
      m->BottomConfirmButton->onClick.RemoveAll();  // one way out, however often it is tapped
    LeaveFriendCityPage();
    Play(Enums::AudioClip::ButtonClick);
  });
}

// Leaves behind a black screen: half a second to black, then the tab switch and the clean-up
// unseen, then half a second back. The callbacks hold references because the view or the manager
// may go away during the fades.
void FriendCityController::LeaveFriendCityPage() {
  UnsubscribeSwipeOff();
  engine::Ref<FriendCityController> self(this);
  engine::Ref<FriendCityManager> manager(FriendCityManager::Instance());
  // Raised only after the screen is visible again, so whoever waits for the flag does not act
  // under the transition.
  auto finish = [manager] {
    if (FriendCityManager* m = manager.Get())
      m->IsInteractFinish = true;
  };
  auto whenBlack = [self, manager, finish] {
    UIController* controller = UIController::Instance();
    if (TabPageController* tabs = controller ? controller->TabPage() : nullptr)
      tabs->SwitchToTabPage(kSlotTab);
    if (FriendCityController* city = self.Get())
      Show(city->_friendCityPage, false);
    if (FriendCityManager* m = manager.Get())
      m->ResetFriendCityPage();
    if (controller != nullptr)
      controller->SwitchTransitionPanel(false, finish, kTransitionSeconds);
    else
      finish();
  };
  // Without a controller there is no fade, and the same steps run at once, so the page still
  // closes and the flag is still set.
  if (UIController* controller = UIController::Instance())
    controller->SwitchTransitionPanel(true, whenBlack, kTransitionSeconds);
  else
    whenBlack();
}

void FriendCityController::OnChangeTargetTap(InteractType type) {
  Play(Enums::AudioClip::ButtonClick);
  // The tutorial's target is fixed, so its tap explains this in a popup where a normal attack
  // opens the list.
  if (type == Type::Attack) {
    OpenChangeFriendPanel(type);
  } else if (type == Type::TutorialAttack || type == Type::TutorialAttack2) {
    AlertPopup::Open("^text_hint", "^tutorial3_friendList_warning", "^text_yeah!", nullptr);
  }
}

void FriendCityController::OpenChangeFriendPanel(InteractType type) {
  FriendCityManager* manager = FriendCityManager::Instance();
  if (manager == nullptr)
    return;
  // The list's buttons are prepared for this type before the list becomes visible.
  manager->SetupFriendListInteractButton(type);
  Show(manager->ChangeFriendListPanel, true);
  Show(manager->UserDataGroup, false);
}

void FriendCityController::OpenRevengeFriendPanel(InteractType type) {
  FriendCityManager* manager = FriendCityManager::Instance();
  if (manager == nullptr)
    return;
  Show(manager->UserDataGroup, false);
  Play(Enums::AudioClip::ButtonClick);
  manager->SetupRevengeListActionButton(type);
  // The revenge list is shown for attacks only.
  if (!IsAttackType(type))
    return;
  Show(manager->AttackRevengeFriendListPanel, true);
  // Lets a tutorial step that waits for the list go on; `CloseSelectUserPanel` raises the matching
  // event.
  if (InTutorial())
    Raise(EventType::OpenedRevengeList);
}

// Both close buttons lead here. Hiding both lists spares tracking which one was open, and the
// target's details, hidden on opening, come back.
void FriendCityController::CloseSelectUserPanel() {
  FriendCityManager* manager = FriendCityManager::Instance();
  if (manager == nullptr)
    return;
  Show(manager->ChangeFriendListPanel, false);
  Show(manager->AttackRevengeFriendListPanel, false);
  Show(manager->UserDataGroup, true);
  Play(Enums::AudioClip::ButtonClick);
  if (InTutorial())
    Raise(EventType::CloseRevengeList);
}

// --- The swipe --------------------------------------------------------------------------------

void FriendCityController::SubscribeSwipeOff() {
  // Set-up and a server reply both subscribe, so several may be pending at once;
  // `UnsubscribeSwipeOff` has to expect that.
  if (EventModule* bus = GameCore::Event())
    bus->Subscribe(EventType::ClosedAllPopups,
                   EventModule::EventHandle::Bind<&FriendCityController::TurnSwipeOff>(this), true);
}

// Every pending one-shot of this page: left in place, one would turn the swipe off on some
// later page.
void FriendCityController::UnsubscribeSwipeOff() {
  EventModule* bus = GameCore::Event();
  if (bus == nullptr)
    return;
  // Must be bound to the same method and object as in `SubscribeSwipeOff` to match those entries.
  const auto handle = EventModule::EventHandle::Bind<&FriendCityController::TurnSwipeOff>(this);
  // Removes until the count stops falling; the + 1 forces a first pass. With two entries of this
  // page and one of another, the count goes 3, 2, 1, and the third pass changes nothing and ends
  // the loop.
  for (size_t before = bus->HandlerCount(EventType::ClosedAllPopups) + 1;
       before > bus->HandlerCount(EventType::ClosedAllPopups);) {
    before = bus->HandlerCount(EventType::ClosedAllPopups);
    bus->Unsubscribe(EventType::ClosedAllPopups, handle);
  }
}

void FriendCityController::TurnSwipeOff(const EventArgs& /*args*/) {
  if (UIController* controller = UIController::Instance())
    controller->EnableSwipeGesture(false);
}

}  // namespace game
