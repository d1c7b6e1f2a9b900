/*
 * Runs a slot spin from the press to the payout. Spin charges the stake, starts the three reels
 * and asks the server for a result, whose condition becomes one symbol per reel. The reels call
 * back as they stop, and the third one leads ResetValue to SetupItemsResult, which pays by the
 * symbols counted and, for an attack or raid, visits another city until the player is done.
 * ResetValue then clears the state and frees the button or starts the next automatic spin. The
 * steps wait on shared flags, so data must be written before the flag that announces it.
 */
#include "src/slot/SlotController.h"

#include <algorithm>
#include <limits>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/WaitAwaiter.h"
#include "platform/tween/Shortcuts.h"
#include "platform/ui/ComponentRegistry.h"
#include "src/city/City_table.h"
#include "src/city/FriendCityController.h"
#include "src/city/FriendCityManager.h"
#include "src/city/FriendData.h"
#include "src/framework/AudioModule.h"
#include "src/framework/DataTableModule.h"
#include "src/framework/EventModule.h"
#include "src/framework/Extension.h"
#include "src/framework/GameCore.h"
#include "src/framework/GameUtility.h"
#include "src/framework/SpriteLoader.h"
#include "src/framework/UIController.h"
#include "src/framework/ui/AlertPopup.h"
#include "src/network/CoinManager.h"
#include "src/network/EnergyManager.h"
#include "src/network/GameDataModule.h"
#include "src/network/NetworkModule.h"
#include "src/network/PlayerDataController.h"
#include "src/network/ShieldManager.h"
#include "src/slot/SpinButton.h"
#include "src/slot/TabPageController.h"
#include "src/startup/FirebaseManager.h"
#include "src/tutorial/TutorialManager.h"

namespace game {

namespace {

// Indexed by the server's spin id, so the order has to follow SlotCondition: 0 gives Raid, 4
// Attack, 10 None. SetSlotResult compares these very strings, so a changed spelling here would
// change which branch it takes.
constexpr const char* kConditionNames[] = {"Raid",       "Coin",       "CoinBag", "Energy",
                                           "Attack",     "Defense",    "OneCoin", "TwoCoin",
                                           "OneCoinBag", "TwoCoinBag", "None"};
// Indexed by SlotItem, and the numbers 0 to 5 in _randomIndexList are indices into it as well, so
// list, enum and names must keep one order.
constexpr const char* kItemNames[] = {"Coin", "CoinBag", "Raid", "Energy", "Attack", "Defense"};
constexpr int32_t kItemCount = 6;
constexpr int32_t kRemainEnergyCap = 50;
constexpr int32_t kEnergyPerWin = 10;
constexpr double kRestMs = 300.0;
constexpr float kTransitionSeconds = 0.5f;

bool InTutorial() {
  return TutorialManager::IsInTutorial();
}

void PlaySound(Enums::AudioClip clip) {
  if (AudioModule* audio = GameCore::Audio())
    audio->PlaySFX(clip);
}

}  // namespace

std::string SlotController::SlotConditionName(int32_t spinId) {
  // An id outside the table comes back as its digits, 11 as "11". That matches no condition in
  // SetSlotResult, so such a spin ends like None, with three different symbols and no win.
  if (spinId >= 0 && spinId <= static_cast<int32_t>(SlotCondition::None))
    return kConditionNames[spinId];
  return std::to_string(spinId);
}

std::string_view SlotController::SlotItemName(SlotItem item) {
  return kItemNames[static_cast<int32_t>(item)];
}

SlotController::SlotController() = default;

void SlotController::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  // The shields are elements of an array, which a pointer to member cannot name, so they go
  // through getter and setter pairs. The four pictures are declared as keys, and LoadItemSprites
  // turns the keys into sprites.
  registry.Declare<SlotController>("SlotController")
      .Reference("SpinButton", &SlotController::SpinButton)
      .Reference("_ENInfoText", &SlotController::_ENInfoText)
      .Reference("_JPInfoText", &SlotController::_JPInfoText)
      .Reference("_infoImage", &SlotController::_infoImage)
      .ReferenceProperty<ui::RectTransform>(
          "_shieldsTransform0",
          [](const SlotController& c) { return c._shieldsTransform[0].Get(); },
          [](SlotController& c, ui::RectTransform* rect) { c._shieldsTransform[0] = rect; })
      .ReferenceProperty<ui::RectTransform>(
          "_shieldsTransform1",
          [](const SlotController& c) { return c._shieldsTransform[1].Get(); },
          [](SlotController& c, ui::RectTransform* rect) { c._shieldsTransform[1] = rect; })
      .ReferenceProperty<ui::RectTransform>(
          "_shieldsTransform2",
          [](const SlotController& c) { return c._shieldsTransform[2].Get(); },
          [](SlotController& c, ui::RectTransform* rect) { c._shieldsTransform[2] = rect; })
      .Reference("_coinParticle", &SlotController::_coinParticle)
      .Reference("_coinParticle2", &SlotController::_coinParticle2)
      .Reference("_coinParticle3", &SlotController::_coinParticle3)
      .Reference("_slotReels", &SlotController::_slotReels)
      .Property<std::string>(
          "_attackSprite", [](const SlotController& c) { return c._attackSpriteKey; },
          [](SlotController& c, const std::string& key) { c._attackSpriteKey = key; },
          ui::TemplateProperty::Asset::SpriteAddress)
      .Property<std::string>(
          "_raidSprtie", [](const SlotController& c) { return c._raidSpriteKey; },
          [](SlotController& c, const std::string& key) { c._raidSpriteKey = key; },
          ui::TemplateProperty::Asset::SpriteAddress)
      .Property<std::string>(
          "_energySprtie", [](const SlotController& c) { return c._energySpriteKey; },
          [](SlotController& c, const std::string& key) { c._energySpriteKey = key; },
          ui::TemplateProperty::Asset::SpriteAddress)
      .Property<std::string>(
          "_defenseSprite", [](const SlotController& c) { return c._defenseSpriteKey; },
          [](SlotController& c, const std::string& key) { c._defenseSpriteKey = key; },
          ui::TemplateProperty::Asset::SpriteAddress);
}

void SlotController::OnDestroy() {
  if (_infoTextAnimation)
    _infoTextAnimation->Kill();
}

// ---------------------------------------------------------------------------------------
// Public operations

void SlotController::Init() {
  if (_initialised)
    return;
  _initialised = true;
  engine::Engine* engine = engine::Engine::TryCurrent();
  // The label is picked once, by the device's language; without an engine it is the English one.
  // The rest of the class writes to _infoText alone.
  const bool japanese =
      engine && engine->GetDevice().Language() == engine::SystemLanguage::Japanese;
  _infoText = japanese ? _JPInfoText : _ENInfoText;
  if (StyledText* other = japanese ? _ENInfoText.Get() : _JPInfoText.Get())
    other->GetGameObject().SetActive(false);
  if (_infoText)
    _infoText->GetGameObject().SetActive(true);

  // The reels get two hooks: a question whether the result is known, and a call when a reel stops.
  // The second leads to ResetValue, without which _spinRunning would stay true and later spins
  // would be refused.
  if (SlotReels* reels = _slotReels.Get()) {
    reels->Init();
    reels->IsReceiveSlotResult = [this] { return _isReceiveSlotResult; };
    reels->OnRowStopped = [this](RowData& row) { OnRowStopped(row); };
  } else {
    engine::Log::Error("SlotController: no reels; a spin could never stop");
  }

  if (game::SpinButton* button = SpinButton.Get())
    button->SpinAction = engine::Owner(this).Bind([this] { Spin(); });
  if (EnergyManager* energy = EnergyManager::Instance())
    energy->Observe([this](int32_t, int32_t now) { OnEnergyChanged(now); }, this);
  else
    engine::Log::Error("SlotController: no energy manager; the spin button will not follow energy");
  LoadItemSprites();
}

void SlotController::Pause() {
  _isActive = false;
}

void SlotController::Resuem() {
  // Energy changes that came while the page was paused were ignored by OnEnergyChanged, so the
  // button is set from the present count. During a spin it is left alone, since ResetValue sets it
  // at the end.
  _isActive = true;
  if (!IsSpining) {
    if (game::SpinButton* button = SpinButton.Get())
      button->CanSpin = PlayerDataController::EnergyCount() > 0;
  }
}

bool SlotController::SetupCanSpin() const {
  return PlayerDataController::EnergyCount() > 0;
}

void SlotController::OnEnergyChanged(int32_t newEnergy) {
  if (_isActive && !IsSpining) {
    if (game::SpinButton* button = SpinButton.Get())
      button->CanSpin = newEnergy > 0;
  }
}

void SlotController::LoadItemSprites() {
  game::SpriteLoader* sprites = GameCore::SpriteLoader();
  if (!sprites)
    return;
  // One lambda serves four fields through a pointer to member. Until a sprite has arrived, or with
  // an empty key, its field is null and PlayItemShow leaves the icon's picture as it is.
  const auto load = [this, sprites](const std::string& key,
                                    std::shared_ptr<const render::Sprite> SlotController::*slot) {
    if (key.empty())
      return;
    sprites->TryGetSprite(key, {this, [this, slot](std::shared_ptr<const render::Sprite> sprite) {
                                  this->*slot = std::move(sprite);
                                }});
  };
  load(_attackSpriteKey, &SlotController::_attackSprite);
  load(_raidSpriteKey, &SlotController::_raidSprtie);
  load(_energySpriteKey, &SlotController::_energySprtie);
  load(_defenseSpriteKey, &SlotController::_defenseSprite);
}

// ---------------------------------------------------------------------------------------
// The spin

void SlotController::Spin() {
  // A spin already on the reels keeps them; a second start would spend energy twice and
  // send a second request for one show.
  if (_spinRunning) {
    engine::Log::Warning("SlotController: a spin was asked for while one runs; ignored");
    return;
  }
  _spinRunning = true;
  const bool tutorial = InTutorial();
  // The stake is charged before the request goes out; if that fails, OnSpinFailureConfirmed gives
  // it back once the player has closed the alert. The refund reads MultiplySpin again, so the
  // value must not change during the spin.
  if (EnergyManager* energy = EnergyManager::Instance())
    energy->Cost(MultiplySpin);
  if (!tutorial) {
    const int32_t remain = std::clamp(PlayerDataController::EnergyCount(), 0, kRemainEnergyCap);
    FirebaseManager::LogEventWithID("spins", "RemainEnergy", std::to_string(remain));
  }
  const std::array<RowData*, 3> rows = Rows();
  // A non-null row implies that reels is not null, since Rows takes the pointers from it; that is
  // why reels is used below without a test of its own.
  SlotReels* reels = _slotReels.Get();
  for (RowData* row : rows) {
    if (row)
      row->SpinSpeed = reels->m_moveSpeed;
  }
  // SetSlotResult tells the first, second and third call apart by how many numbers are left, so
  // the list has to be full again before a spin.
  _randomIndexList = {0, 1, 2, 3, 4, 5};

  if (tutorial) {
    _isReceiveSlotResult = true;
    _isReceiveSlotResultFail = false;
    _slotCondition = _specificCondition;
    for (RowData* row : rows) {
      std::string symbol = SetSlotResult();
      if (row)
        row->EndResult = std::move(symbol);
    }
  } else {
    constexpr std::array<float, 3> kStopDelays = {0.3f, 0.6f, 0.9f};
    for (size_t i = 0; i < rows.size(); ++i) {
      if (rows[i])
        rows[i]->SpinTime = kStopDelays[i];
    }
    _isReceiveSlotResult = false;
    _isReceiveSlotResultFail = false;
    if (GameDataModule* data = GameCore::GameData())
      data->IncreaseSpinCountForRoulette();
    if (NetworkModule* network = GameCore::Network()) {
      network->RequestSpin({this,
                            [this](std::optional<SlotSchema> schema, NetworkErrorMessage message) {
                              OnRequestSpinCallback(std::move(schema), message);
                            }},
                           MultiplySpin);
    } else {
      engine::Log::Error("SlotController: no network module; the spin fails");
      OnRequestSpinCallback(std::nullopt, NetworkErrorMessage::CONNECTION_FAILED);
    }
  }

  for (RowData* row : rows) {
    if (row)
      reels->StartRow(*row);
  }

  IsSpining = true;
  // IsSpining goes up after the charge, so OnEnergyChanged may have set CanSpin true in between;
  // it is therefore cleared here, once IsSpining is set.
  if (game::SpinButton* button = SpinButton.Get()) {
    button->IsSpining = true;
    button->CanSpin = false;
  }
  if (CheckIsSpiningAction)
    CheckIsSpiningAction(true);
  ShowInfoText(false);
}

void SlotController::ShowInfoText(bool entering) {
  // A running animation is ended first, or the shrink from a spin's start and the growth at its
  // end could both drive the label's scale. Text has to be set after this call, because entering
  // empties the label before growing it from 0 to 1.
  if (_infoTextAnimation)
    _infoTextAnimation->Kill();
  _infoTextAnimation.reset();
  if (!_infoText)
    return;
  ui::RectTransform& rect = ui::RectOf(_infoText->GetGameObject());
  tween::Sequence sequence = tween::Sequence::Create();
  if (entering) {
    // Straight onto the label: an empty key list would keep the old text.
    _infoText->SetText("");
    rect.SetLocalScale({0.0f, 0.0f});
    tween::Tween grow = tween::DoScale(rect, 1.0f, 0.25f);
    grow.SetEase(m_infoTextDisplayCurve);
    sequence.Append(grow);
  } else {
    rect.SetLocalScale({1.0f, 1.0f});
    sequence.Append(tween::DoScale(rect, 0.0f, 0.15f));
  }
  sequence.SetLink(this);
  _infoTextAnimation = sequence;
}

std::string SlotController::SetupRandomList(std::vector<int32_t>& randomIndexList) {
  // Draws without putting back, so one list cannot give the same symbol twice. An empty list gives
  // Raid.
  if (randomIndexList.empty())
    return kItemNames[static_cast<int32_t>(SlotItem::Raid)];
  engine::Random& random = engine::Engine::Current().GetRandom();
  const int32_t index = random.Range(0, static_cast<int32_t>(randomIndexList.size()));
  const int32_t value = randomIndexList[static_cast<size_t>(index)];
  randomIndexList.erase(randomIndexList.begin() + index);
  return kItemNames[value];
}

std::string SlotController::SetSlotResult() {
  // Gives the symbol for the next reel. A condition that names one symbol gives it to all three
  // reels; the others draw from _randomIndexList and know from its length, 6 at the first call,
  // which reel is due. A spin must therefore make exactly three calls, in reel order.
  const auto holds = [this](SlotItem item) {
    return std::find(_randomIndexList.begin(), _randomIndexList.end(),
                     static_cast<int32_t>(item)) != _randomIndexList.end();
  };
  const auto drop = [this](SlotItem item) {
    std::erase(_randomIndexList, static_cast<int32_t>(item));
  };
  const std::string& condition = _slotCondition;
  for (const char* single : {"Coin", "CoinBag", "Attack", "Defense", "Raid", "Energy"}) {
    if (condition == single)
      return condition;
  }
  const size_t count = _randomIndexList.size();
  const bool one = condition == "OneCoin" || condition == "OneCoinBag";
  const bool two = condition == "TwoCoin" || condition == "TwoCoinBag";
  // TwoCoin as an example: the first call drops CoinBag and returns Coin, leaving 5 numbers with
  // Coin still among them. The second draws freely and leaves 4. If it drew Coin, the third draws
  // from the rest; if not, the third returns Coin. Either way exactly two coins show, and no bag.
  if (one || two) {
    const bool coin = condition == "OneCoin" || condition == "TwoCoin";
    const SlotItem keep = coin ? SlotItem::Coin : SlotItem::CoinBag;
    const SlotItem other = coin ? SlotItem::CoinBag : SlotItem::Coin;
    // OneCoin as an example: the first call drops CoinBag and draws one of 5, leaving 4; the
    // second draws one of 4, leaving 3; the third returns Coin if it is still there and otherwise
    // draws. A single Coin comes out, on whichever reel.
    if (count == kItemCount) {
      drop(other);
      return one ? SetupRandomList(_randomIndexList) : std::string(SlotItemName(keep));
    }
    // The middle call draws freely; the last one lands the symbol the result still owes.
    if (count == (one ? 4u : 5u))
      return SetupRandomList(_randomIndexList);
    return holds(keep) ? std::string(SlotItemName(keep)) : SetupRandomList(_randomIndexList);
  }
  // With None the first call takes both coin symbols out, and the three draws from Raid, Energy,
  // Attack and Defense cannot repeat, so no three match.
  if (count == kItemCount) {
    drop(SlotItem::Coin);
    drop(SlotItem::CoinBag);
  }
  return SetupRandomList(_randomIndexList);
}

void SlotController::OnRequestSpinCallback(std::optional<SlotSchema> schema,
                                           NetworkErrorMessage message) {
  // A reply without a result names nothing to stop on: it fails like a lost one.
  if (message != NetworkErrorMessage::Success || !schema || !schema->spinResult) {
    // Automatic mode is ended first, so that the reset after the alert does not start another
    // spin. Nothing else is reset here: the spin counts as running until the player confirms the
    // alert.
    if (game::SpinButton* button = SpinButton.Get())
      button->CancelAutoSpin();
    AlertPopup::Open("^text_warning!", "^text_check_internet", AlertPopup::kDefaultButtonKey,
                     engine::Owner(this).Bind([this] { OnSpinFailureConfirmed(); }));
    return;
  }
  _slotCondition = SlotConditionName(schema->spinResult->spinId);
  // Symbols are written before _isReceiveSlotResult becomes true, because the reels ask for that
  // flag and may need EndResult as soon as it is up.
  for (RowData* row : Rows()) {
    std::string symbol = SetSlotResult();
    if (row)
      row->EndResult = std::move(symbol);
  }
  // The player record is held back, not applied: ResetValue applies it after the show, so the
  // reply's totals do not take effect before the win has been shown.
  _playerSchema = std::move(schema->player);
  _isReceiveSlotResult = true;
  if (EventModule* events = GameCore::Event())
    events->Invoke(EventType::OnSpin, EventArgs::Empty());
  RequestRouletteGames().Forget(this);
}

void SlotController::OnSpinFailureConfirmed() {
  // This flag must be up before ResetValue runs, or the third row would go on to SetupItemsResult
  // and show a result that did not come.
  _isReceiveSlotResultFail = true;
  for (RowData* row : Rows()) {
    if (!row)
      continue;
    row->StopSpin = true;
    row->FinishSpin = true;
    // The third row's call alone passes the early return in ResetValue, so the common end runs
    // once. Its 300 ms rest also lets the refund below land before SetupCanSpin reads the energy.
    ResetValue(row).Forget(this);
  }
  // The stake is what was spent, so the stake is what comes back.
  if (EnergyManager* energy = EnergyManager::Instance())
    energy->Get(MultiplySpin);
}

// ---------------------------------------------------------------------------------------
// The show and the payout

engine::Task<void> SlotController::SetupItemsResult() {
  // Shows and pays what the reels counted. A single coin or bag is enough for a payout, while the
  // other four symbols need all three reels. With no match the method ends at once and the label
  // stays empty.
  ShowInfoText(true);
  const bool tutorial = InTutorial();
  SlotReels* reels = _slotReels.Get();
  if (!reels)
    co_return;
  if (reels->_coinItemCount != 0 || reels->_coinbagItemCount != 0) {
    co_await PayCoins();
  } else if (reels->_defenseItemCount == 3) {
    Extension::SetKey(_infoText.Get(), "^text_defense");
    co_await SetupDefenseResult();
    if (ui::Image* icon = _infoImage.Get()) {
      ui::RectOf(icon->GetGameObject()).SetLocalPosition({0.0f, 0.0f});
      icon->SetColor(GameUtility::GameColor::White);
    }
    if (ShieldManager* shields = ShieldManager::Instance())
      shields->Get(MultiplySpin);
  } else if (reels->_energyItemCount == 3) {
    Extension::SetKey(_infoText.Get(), "^text_spins");
    co_await SetupEnergyResult();
    if (ui::Image* icon = _infoImage.Get())
      ui::RectOf(icon->GetGameObject()).SetLocalPosition({0.0f, 0.0f});
    if (EnergyManager* energy = EnergyManager::Instance())
      energy->Get(MultiplySpin * kEnergyPerWin);
  } else if (reels->_attackItemCount == 3) {
    Extension::SetKey(_infoText.Get(), "^text_attack");
    // Set before the request, which may answer at once. The tutorial sends no request, so there
    // the target counts as received from the start.
    _isReceivePlayerData = tutorial;
    // The request leaves before the icon show, so the reply can arrive during those 1.7 seconds
    // instead of keeping the player waiting behind the black screen.
    if (!tutorial) {
      if (GameDataModule* data = GameCore::GameData()) {
        data->SendAttack(
            {this, [this](std::optional<GetAttackListSchema> schema, NetworkErrorMessage message) {
               OnRequestAttackListCallback(std::move(schema), message);
             }});
      } else {
        OnRequestAttackListCallback(std::nullopt, NetworkErrorMessage::CONNECTION_FAILED);
      }
    }
    co_await SetupAttackResult();
    co_await PlayTargetPage(false);
  } else if (reels->_raidItemCount == 3) {
    Extension::SetKey(_infoText.Get(), "^text_trespass");
    _isReceivePlayerData = tutorial;
    if (!tutorial) {
      if (NetworkModule* network = GameCore::Network()) {
        network->RequestRaid(
            {this, [this](std::optional<RaidSchema> schema, NetworkErrorMessage message) {
               OnRequestRaidCallback(std::move(schema), message);
             }});
      } else {
        OnRequestRaidCallback(std::nullopt, NetworkErrorMessage::CONNECTION_FAILED);
      }
    }
    co_await SetupRaidResult();
    co_await PlayTargetPage(true);
  }
}

engine::Task<void> SlotController::PayCoins() {
  // Amounts come from the City_table row of the player's level. Once all cities are finished the
  // row after it is used, so a player at level 20 would then read row 21.
  const int32_t level =
      PlayerDataController::NowLevel() + (PlayerDataController::IsFinishAllCity() ? 1 : 0);
  std::shared_ptr<const City_table> row;
  if (DataTableModule* tables = GameCore::DataTable()) {
    if (const auto* table = tables->GetDataTable<City_table>())
      row = table->GetDataRow(level);
  }
  int64_t amount = 0;
  int32_t style = 1;
  const int32_t coinCount = _slotReels ? _slotReels->_coinItemCount : 0;
  const int32_t bagCount = _slotReels ? _slotReels->_coinbagItemCount : 0;
  if (!row) {
    engine::Log::Warning("SlotController: no City_table row " + std::to_string(level) +
                         "; the spin pays 0 coins");
  } else if (coinCount >= 1 && coinCount <= 3) {
    // The style picks the amount here and the particle effect later: two coins at a Coin2Amount of
    // 5000 and a stake of 3 pay 15000. A drawn result does not mix coins and bags, because
    // SetSlotResult drops the other kind.
    style = coinCount;
    amount = style == 1 ? row->Coin1Amount() : style == 2 ? row->Coin2Amount() : row->Coin3Amount();
  } else if (bagCount >= 1 && bagCount <= 3) {
    style = bagCount;
    amount = style == 1 ? row->Bag1Amount() : style == 2 ? row->Bag2Amount() : row->Bag3Amount();
  }
  amount *= MultiplySpin;
  // The payout is handed on as 32 bits, so the product is formed in 64 and then cut: 3,000,000,000
  // pays 2,147,483,647, and a negative amount pays 0.
  if (amount > std::numeric_limits<int32_t>::max() || amount < 0) {
    engine::Log::Error("SlotController: a payout of " + std::to_string(amount) +
                       " coins does not fit; paid as the largest amount");
    amount = amount < 0 ? 0 : std::numeric_limits<int32_t>::max();
  }
  const int32_t coins = static_cast<int32_t>(amount);
  if (CoinManager* coinManager = CoinManager::Instance())
    coinManager->Get(coins);
  Extension::SetKey(_infoText.Get(), Extension::ToKMB(coins) + " ");
  co_await SetupCoins(style);
}

engine::Task<void> SlotController::SetupCoins(int32_t style) {
  engine::GameObject* effect = style == 3   ? _coinParticle3.Get()
                               : style == 2 ? _coinParticle2.Get()
                                            : _coinParticle.Get();
  if (effect)
    effect->SetActive(true);
  PlaySound(Enums::AudioClip::SlotCoin);
  co_await engine::Delay(1000);
  // The effect is looked up again, because it may have been destroyed during the second's wait and
  // the earlier pointer would then dangle.
  if (engine::GameObject* alive = style == 3   ? _coinParticle3.Get()
                                  : style == 2 ? _coinParticle2.Get()
                                               : _coinParticle.Get())
    alive->SetActive(false);
}

engine::Task<void> SlotController::PlayItemShow(std::shared_ptr<const render::Sprite> sprite,
                                                int32_t waitMs, ShrinkStep shrink) {
  // The icon grows for 0.5 s, punches for 0.5 s, holds for 0.3 s and then leaves by the caller's
  // shrink. The wait runs apart from the sequence, so waitMs has to be chosen to suit its length:
  // with a 0.5 s shrink the sequence takes 1.8 s, which the energy show's 2000 outlasts, while the
  // attack and raid shows go on after 1600, during the shrink.
  co_await engine::Delay(100);
  ui::Image* icon = _infoImage.Get();
  PlaySound(Enums::AudioClip::SlotItem);
  if (icon) {
    if (sprite)
      icon->SetSprite(std::move(sprite));
    ui::RectTransform& rect = ui::RectOf(icon->GetGameObject());
    tween::Sequence sequence = tween::Sequence::Create();
    tween::Tween grow = tween::DoScale(rect, 1.0f, 0.5f);
    grow.SetEase(tween::Ease::OutSine);
    sequence.Append(grow);
    sequence.Append(tween::DoPunchScale(rect, {-0.1f, -0.1f}, 0.5f, 1, 0.0f));
    sequence.AppendInterval(0.3f);
    shrink(sequence, *icon);
    sequence.SetLink(this);
  }
  co_await engine::Delay(waitMs);
}

namespace {

void ShrinkAway(tween::Sequence& sequence, ui::Image& icon) {
  tween::Tween shrink = tween::DoScale(ui::RectOf(icon.GetGameObject()), 0.0f, 0.5f);
  shrink.SetEase(tween::Ease::InSine);
  sequence.Append(shrink);
}

}  // namespace

engine::Task<void> SlotController::SetupAttackResult() {
  co_await PlayItemShow(_attackSprite, 1600, &ShrinkAway);
}

engine::Task<void> SlotController::SetupRaidResult() {
  co_await PlayItemShow(_raidSprtie, 1600, &ShrinkAway);
}

engine::Task<void> SlotController::SetupEnergyResult() {
  co_await PlayItemShow(_energySprtie, 2000, &ShrinkAway);
}

engine::Task<void> SlotController::SetupDefenseResult() {
  // Read before the win is paid, so it is the number of shields already held and thus the index of
  // the next free place: 0, 1 or 2. With three or more, the icon flies to index 1 and changes
  // colour on the way.
  const int32_t shields = PlayerDataController::ShieldCount();
  const size_t target = static_cast<size_t>(shields < 3 ? shields : 1);
  // The position is taken now and copied into the lambda, which runs after a pause and so need not
  // care whether the shield still exists. With no shield set, the icon shrinks where it is.
  std::optional<render::Vector2> destination;
  if (ui::RectTransform* place = _shieldsTransform[target].Get())
    destination = place->GetWorldPosition();
  const bool full = shields >= 3;
  ShrinkStep flyToShield = [destination, full](tween::Sequence& sequence, ui::Image& icon) {
    ui::RectTransform& rect = ui::RectOf(icon.GetGameObject());
    tween::Tween shrink = tween::DoScale(rect, 0.0f, 1.0f);
    shrink.SetEase(tween::Ease::Linear);
    sequence.Append(shrink);
    if (destination) {
      tween::Tween fly = tween::DoMove(rect, *destination, 1.0f);
      fly.SetEase(tween::Ease::Linear);
      sequence.Join(fly);
    }
    if (full) {
      tween::Tween fade = tween::DoColor(icon, GameUtility::GameColor::WhiteAlpha1, 1.0f);
      fade.SetEase(tween::Ease::InQuad);
      sequence.Join(fade);
    }
  };
  co_await PlayItemShow(_defenseSprite, 2400, std::move(flyToShield));
}

// ---------------------------------------------------------------------------------------
// Attack and raid: the target from the server, the hand-off, the wait for the page

namespace {

int32_t HighestCityLevel() {
  return GameUtility::FetchSystemParam(Enums::SystemParam::HighestCityLevel);
}

// One dig's coins: the stolen amount times the stake, saturated (logged) where the product
// leaves 64 bits, so a wild record never shows a negative raid.
int64_t DigReward(int64_t stolen, int32_t multiplySpin) {
  int64_t product = 0;
  if (__builtin_mul_overflow(stolen, static_cast<int64_t>(multiplySpin), &product)) {
    engine::Log::Error("SlotController: a raid dig of " + std::to_string(stolen) + " x " +
                       std::to_string(multiplySpin) + " coins does not fit; shown as the largest");
    // An overflow needs two non-zero factors, so comparing their signs tells which end was passed:
    // unlike signs give the smallest value, like signs the largest.
    return (stolen < 0) != (multiplySpin < 0) ? std::numeric_limits<int64_t>::min()
                                              : std::numeric_limits<int64_t>::max();
  }
  return product;
}

}  // namespace

void SlotController::SendSlotResultEvent(SlotCondition condition, bool isPlayer) {
  FirebaseManager::LogEventWithID("spin_result", SlotConditionName(static_cast<int32_t>(condition)),
                                  isPlayer ? "True" : "False");
}

void SlotController::OnRequestAttackListCallback(std::optional<GetAttackListSchema> schema,
                                                 NetworkErrorMessage message) {
  if (message != NetworkErrorMessage::Success || !schema || schema->randomPlayer.empty()) {
    OnPlayerDataFailed();
    return;
  }
  engine::Log::Info("Recevie Attack List Data");
  FriendCityManager* manager = FriendCityManager::Instance();
  const PlayerSchema& target = schema->randomPlayer.front();
  const bool isPlayer = target._id != "default";
  if (manager != nullptr) {
    std::vector<LandData>& lands = manager->NowFriendLandData;
    const int32_t cityIndex = FriendCityManager::CityOfRecord(target, lands);
    manager->NowFriendData =
        FriendData(target._id, target.name, cityIndex, FriendData::PortraitText(target),
                   target.shieldCount, target.starCount);
    manager->RevengeListDatas.clear();
    const int32_t highest = HighestCityLevel();
    for (const PlayerSchema& player : schema->revengePlayers) {
      // A revenge row names a city to open: a level outside the cities names none.
      if (!player.city || player.city->cityLevel < 1 || player.city->cityLevel > highest)
        continue;
      // City levels count from 1 and city indices from 0, so level 1 becomes index 0; the test
      // above keeps the index from going below 0.
      manager->RevengeListDatas.push_back(std::make_shared<FriendData>(
          player._id, player.name, player.city->cityLevel - 1, FriendData::PortraitText(player),
          player.shieldCount, player.starCount));
    }
    manager->SetupRevengeList();
  }
  SendSlotResultEvent(SlotCondition::Attack, isPlayer);
  // Set last, since HandOffBehindBlack goes on from here and uses the data written above. It is
  // set even without a manager, or that wait would not end.
  _isReceivePlayerData = true;
}

void SlotController::OnRequestRaidCallback(std::optional<RaidSchema> schema,
                                           NetworkErrorMessage message) {
  if (message != NetworkErrorMessage::Success || !schema || !schema->victimPlayer ||
      !schema->battle) {
    OnPlayerDataFailed();
    return;
  }
  engine::Log::Info("Recevie Raid Schema");
  if (FriendCityManager* manager = FriendCityManager::Instance()) {
    const PlayerSchema& victim = *schema->victimPlayer;
    const int32_t cityIndex = FriendCityManager::CityOfRecord(victim, manager->NowFriendLandData);
    manager->NowFriendData =
        FriendData(victim._id, victim.name, cityIndex, FriendData::PortraitText(victim),
                   victim.shieldCount, victim.starCount);
    const BattleSchema& battle = *schema->battle;
    // Digs are multiplied by the stake in the battle record, not by MultiplySpin; 200 coins stolen
    // at a stake of 5 become 1000. A reply without counts uses a default-made record.
    const StolenCoinCountSchema stolen = battle.stolenCoinCount.value_or(StolenCoinCountSchema{});
    manager->RaidFirstReward = DigReward(stolen.first, battle.multiplySpin);
    manager->RaidSecondReward = DigReward(stolen.second, battle.multiplySpin);
    manager->RaidThirdReward = DigReward(stolen.third, battle.multiplySpin);
  }
  // The raid moved coins: its record of the player replaces the spin's.
  if (schema->attackerPlayer)
    _playerSchema = std::move(schema->attackerPlayer);
  SendSlotResultEvent(SlotCondition::Raid, true);
  _isReceivePlayerData = true;
}

void SlotController::OnPlayerDataFailed() {
  // The failure is announced in two steps. _targetRequestFailed goes up at once and keeps the
  // loading overlay away if the hand-off has yet to begin; the other two flags wait for the
  // player's tap, and the hand-off waits with them.
  _targetRequestFailed = true;
  if (game::SpinButton* button = SpinButton.Get())
    button->CancelAutoSpin();
  AlertPopup::Open("^text_warning!", "^text_check_internet", AlertPopup::kDefaultButtonKey,
                   engine::Owner(this).Bind([this] {
                     if (FriendCityManager* manager = FriendCityManager::Instance())
                       manager->IsInteractFinish = true;
                     _isReceivePlayerData = true;
                     _isReceivePlayerDataFail = true;
                   }));
}

void SlotController::DisableSwipeOnClosedPopups(const EventArgs&) {
  if (UIController* controller = UIController::Instance())
    controller->EnableSwipeGesture(false);
}

engine::Task<void> SlotController::GoToFriendCity() {
  // Cleared before the fade, so that PlayTargetPage cannot take a true left over from an earlier
  // visit for the end of this one.
  if (FriendCityManager* manager = FriendCityManager::Instance())
    manager->IsInteractFinish = false;
  // The black transition has come back; shared, since the fade's callback may outlive us.
  auto isFinish = std::make_shared<bool>(false);
  UIController* controller = UIController::Instance();
  if (controller == nullptr) {
    // No screen to fade: the hand-off runs at once.
    HandOffBehindBlack(isFinish).Forget(this);
  } else {
    engine::Ref<SlotController> self(this);
    controller->SwitchTransitionPanel(
        true,
        [self, isFinish] {
          if (self)
            self->HandOffBehindBlack(isFinish).Forget(self.Get());
        },
        kTransitionSeconds);
  }
  // Named, not a temporary of the co_await: GCC 12 destroys such temporaries twice.
  const auto finished = [isFinish] { return *isFinish; };
  co_await engine::WaitUntil(finished);
}

engine::Task<void> SlotController::HandOffBehindBlack(std::shared_ptr<bool> isFinish) {
  const bool tutorial = InTutorial();
  // A failure alert already up stands in for the overlay: opened now, the overlay would
  // cover the only button that can end the wait.
  const bool overlay = tutorial || !_targetRequestFailed;
  if (UIController* controller = UIController::Instance(); controller && overlay)
    controller->SetupLoadingPanel("^text_loading", true, false);
  EventModule* events = GameCore::Event();
  const auto swipeOff =
      EventModule::EventHandle::Bind<&SlotController::DisableSwipeOnClosedPopups>(this);
  if (!tutorial) {
    if (events)
      events->Subscribe(EventType::ClosedAllPopups, swipeOff, true);
    const auto received = [this] { return _isReceivePlayerData; };
    co_await engine::WaitUntil(received);
    if (_isReceivePlayerDataFail && events) {
      // No page opens: the handler would turn the swipe off after the spin's end has
      // turned it back on, and leave the slot tab without its swipe.
      events->Unsubscribe(EventType::ClosedAllPopups, swipeOff);
    }
    if (UIController* controller = UIController::Instance(); controller && overlay)
      controller->CloseLoadingPanelAsync();
  } else {
    co_await engine::Delay(500);
    if (FriendCityManager* manager = FriendCityManager::Instance()) {
      const bool raid = _slotReels && _slotReels->_raidItemCount == 3;
      // With tutorial type 1 the attack goes to city index 0 and the raid to 2; type 2 goes to 1.
      // Other values give -1 and leave NowFriendData as it was.
      const int32_t index = _tutorialType == 1 ? (raid ? 2 : 0) : _tutorialType == 2 ? 1 : -1;
      if (index >= 0)
        manager->NowFriendData = FriendData("", "", index, "", 0, 0);
    }
    if (UIController* controller = UIController::Instance()) {
      // Polled, not awaited: the task is the controller's, which may go first.
      engine::Task<void> closing = controller->CloseLoadingPanelAsyncTask();
      // The task captured by reference lives in the coroutine's frame, which stays while it waits.
      // A vanished controller counts as closed, or the hand-off would not finish.
      const auto closed = [&closing] {
        return UIController::Instance() == nullptr || !closing.IsValid() || closing.IsDone();
      };
      co_await engine::WaitUntil(closed);
    }
  }
  // Cleared first, so a failure or a missing manager cannot leave the view of an earlier visit for
  // PlayTargetPage.
  _friendCityController = nullptr;
  if (!_isReceivePlayerDataFail) {
    if (FriendCityManager* manager = FriendCityManager::Instance()) {
      // Polled, not awaited: the check is the manager's task, which may go first.
      engine::Task<void> check = manager->CheckFriendCityExist();
      const auto ready = [&check] { return !check.IsValid() || check.IsDone(); };
      co_await engine::WaitUntil(ready);
      if (FriendCityManager* still = FriendCityManager::Instance())
        _friendCityController = still->GetFriendCityController();
    }
    if (UIController* controller = UIController::Instance()) {
      if (TabPageController* tabs = controller->TabPage())
        tabs->SwitchToTabPage(1);
    }
  }
  if (UIController* controller = UIController::Instance())
    controller->SwitchTransitionPanel(false, nullptr, tutorial ? 0.0f : kTransitionSeconds);
  *isFinish = true;
}

std::optional<Enums::InteractFriendCityType> SlotController::PageToOpen(bool raid) const {
  using Type = Enums::InteractFriendCityType;
  // The tutorial types are tested before the failure flag, so a failure does not change their
  // page. An empty result means that no page opens. A raid with tutorial type 2 falls through to
  // the ordinary raid.
  if (_tutorialType == 1)
    return raid ? Type::TutorialRaid : Type::TutorialAttack;
  if (!raid && _tutorialType == 2)
    return Type::TutorialAttack2;
  if (_isReceivePlayerDataFail)
    return std::nullopt;
  return raid ? Type::Raid : Type::Attack;
}

engine::Task<void> SlotController::PlayTargetPage(bool raid) {
  co_await GoToFriendCity();
  const std::optional<Enums::InteractFriendCityType> type = PageToOpen(raid);
  FriendCityController* view = _friendCityController.Get();
  if (!type) {
    // The failure's button may have been pressed before the hand-off began, which set the
    // flag false again; nothing runs on the target page now.
    if (FriendCityManager* manager = FriendCityManager::Instance())
      manager->IsInteractFinish = true;
    co_return;
  }
  if (view == nullptr) {
    // No view to open (logged where it was looked for): nothing to wait for.
    if (FriendCityManager* manager = FriendCityManager::Instance())
      manager->IsInteractFinish = true;
    co_return;
  }
  view->InteractFriendCityPage(*type);
  // The page's end is read from IsInteractFinish, which GoToFriendCity cleared. A manager that is
  // gone ends the wait too, as the flag goes with it.
  const auto left = [] {
    const FriendCityManager* manager = FriendCityManager::Instance();
    return manager == nullptr || manager->IsInteractFinish;
  };
  co_await engine::WaitUntil(left);
}

// ---------------------------------------------------------------------------------------
// The end of a spin

void SlotController::OnRowStopped(RowData& rowData) {
  ResetValue(&rowData).Forget(this);
}

engine::Task<void> SlotController::ResetValue(RowData* rowData) {
  // Runs for a stopping reel, but the reel with index 3 alone goes past the early return, so it
  // has to be the last to stop; ending the spin sooner would clear flags that the others still
  // use.
  rowData->StartStop = false;
  if (_isReceiveSlotResult)
    PlaySound(Enums::AudioClip::SlotStop);
  if (rowData->RowIndex != 3)
    co_return;
  if (!_isReceiveSlotResultFail)
    co_await SetupItemsResult();

  // Counts are cleared after the show, because SetupItemsResult and HandOffBehindBlack read them
  // until then. FinishSpin has to be false again before the next spin, as it lets the next reel
  // stop.
  if (SlotReels* reels = _slotReels.Get())
    reels->ResetItemsCount();
  for (RowData* row : Rows()) {
    if (row)
      row->FinishSpin = false;
  }
  // These go back together, once PlayTargetPage is done with them; a failure flag left true would
  // keep the next attack or raid from opening its page.
  _tutorialType = 0;
  _isReceivePlayerData = false;
  _isReceivePlayerDataFail = false;
  _targetRequestFailed = false;

  const bool tutorial = InTutorial();
  if (!tutorial) {
    // The record from the reply is applied after the win was paid out locally, and then dropped so
    // that it is applied once. An attack pays AttackRaward instead, which is set to 0 so that it
    // is not paid again.
    if (_slotCondition != "Attack" && _playerSchema) {
      PlayerDataController::SetSpinRetrieveData(*_playerSchema);
      _playerSchema.reset();
    } else if (_slotCondition == "Attack") {
      if (FriendCityManager* manager = FriendCityManager::Instance()) {
        if (CoinManager* coins = CoinManager::Instance())
          coins->Get(manager->AttackRaward);
        manager->AttackRaward = 0;
      }
    }
  }

  co_await engine::Delay(kRestMs);
  game::SpinButton* button = SpinButton.Get();
  // Must be false before SpinAction below, or Spin would refuse the automatic spin as one asked
  // for while another runs.
  _spinRunning = false;
  // Auto mode is read after the rest, so a tap that cancelled it meanwhile is obeyed.
  if (button && button->IsAuto) {
    // Writing CanSpin and starting the next spin happen in one step, so the button's own
    // per-frame start never sees CanSpin true between them.
    button->CanSpin = SetupCanSpin();
    if (button->CanSpin && button->SpinAction) {
      // IsSpining stays true from one automatic spin to the next, and CheckIsSpiningAction is not
      // told of a stop in between; with no energy left the chain ends like a single spin.
      button->SpinAction();
    } else {
      button->CancelAutoSpin();
      IsSpining = false;
      button->IsSpining = false;
      if (CheckIsSpiningAction)
        CheckIsSpiningAction(false);
    }
    co_return;
  }
  IsSpining = false;
  if (button) {
    button->IsSpining = false;
    button->CanSpin = SetupCanSpin();
  }
  if (CheckIsSpiningAction)
    CheckIsSpiningAction(false);
  if (InTutorial()) {
    if (EventModule* events = GameCore::Event())
      events->Invoke(EventType::Tutorial, EventArgs::Empty());
  }
}

// ---------------------------------------------------------------------------------------
// Prize-wheel requests after a spin

engine::Task<void> SlotController::RequestRouletteGames() {
  GameDataModule* data = GameCore::GameData();
  if (!data || data->GetCertainActivityCount(ActivityGameType::wheel) <= 0)
    co_return;
  // The model refills its one id list on every call: this pass keeps its own copy, and a
  // newer pass ends this one, after the request it has out has answered.
  const std::vector<int32_t> ids = data->CheckRouletteActivitiesReachedRequestCondition();
  // Say pass 1 is waiting for an answer when the next spin starts pass 2. Pass 2 waits until no
  // request is out; the answer frees it, and pass 1 stops at its next id because 1 is no longer
  // the current number.
  const uint64_t pass = ++_roulettePass;
  const auto idle = [this] { return !_rouletteRequestOutstanding; };
  co_await engine::WaitUntil(idle);
  for (const int32_t id : ids) {
    if (pass != _roulettePass)
      co_return;
    GameDataModule* model = GameCore::GameData();
    EventModule* events = GameCore::Event();
    if (!model || !events)
      co_return;
    // Both flags are set before the subscription and the request, so an answer that came at once
    // would not be overwritten and lost.
    _requestingRouletteGames = false;
    _rouletteRequestOutstanding = true;
    events->Subscribe(EventType::OnReceiveRouletteGames,
                      EventModule::EventHandle::Bind<&SlotController::OnRceivedRouletteGames>(this),
                      true);
    model->RequestRouletteGames(id);
    const auto arrived = [this] { return _requestingRouletteGames; };
    co_await engine::WaitUntil(arrived);
  }
}

void SlotController::OnRceivedRouletteGames(const EventArgs&) {
  // Ends two waits: that of the pass that asked, and that of a newer pass held back until no
  // request is out.
  _requestingRouletteGames = true;
  _rouletteRequestOutstanding = false;
}

std::array<RowData*, 3> SlotController::Rows() {
  // With no reels the result is three nulls, which the callers test for. The pointers lead into
  // the SlotReels component and hold as long as it does.
  SlotReels* reels = _slotReels.Get();
  if (!reels)
    return {nullptr, nullptr, nullptr};
  return {&reels->_firstRowData, &reels->_secondRowData, &reels->_thirdRowData};
}

}  // namespace game
