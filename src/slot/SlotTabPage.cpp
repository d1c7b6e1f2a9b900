/*
 * Shows the player's coins, energy and shields around the slot machine and runs the timer that
 * refills energy. `Init` subscribes once to the managers, and `_isActive` decides whether their
 * changes reach the screen. Changes that arrive while the page is paused are dropped, so `Resume`
 * reads all values afresh from `PlayerDataController`. Energy below the cap keeps a chain going:
 * `CalSpinRecoveryTime` settles the time already passed, `Countdown` runs off the rest, and
 * `RecoverySpinCount` grants one recovery and starts the next round. `Awake` has to run before
 * `Init`, which sizes its colour and fade lists by the shield icons found there.
 */
#include "src/slot/SlotTabPage.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/WaitAwaiter.h"
#include "platform/tween/Shortcuts.h"
#include "platform/ui/ComponentRegistry.h"
#include "src/framework/CompositeFormat.h"
#include "src/framework/Extension.h"
#include "src/framework/GameCore.h"
#include "src/framework/GameTime.h"
#include "src/framework/GameUtility.h"
#include "src/framework/UIController.h"
#include "src/network/CoinManager.h"
#include "src/network/EnergyManager.h"
#include "src/network/PlayerDataController.h"
#include "src/network/ShieldManager.h"
#include "src/slot/TabButtonGroup.h"
#include "src/slot/TabPageController.h"
#include "src/slot/TopUIPanel.h"
#include "src/startup/FirebaseManager.h"
#include "src/tutorial/TutorialManager.h"

namespace game {

namespace {
constexpr float kShowSeconds = 0.2f;
constexpr float kHideSeconds = 0.5f;
constexpr float kBarSeconds = 0.3f;
constexpr float kShieldFadeSeconds = 0.3f;
// `Countdown` takes one second off per step, so this has to stay 1000 ms for the display to match
// real time.
constexpr double kCountdownStepMs = 1000.0;

// Without an engine the answer is false, and the recovery text takes the general word order.
bool JapaneseDevice() {
  engine::Engine* engine = engine::Engine::TryCurrent();
  return engine != nullptr && engine->GetDevice().Language() == engine::SystemLanguage::Japanese;
}
}  // namespace

void SlotTabPage::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  registry.Declare<SlotTabPage>("SlotTabPage")
      .Reference("_rectTransform", &SlotTabPage::_rectTransform)
      .Reference("_slotTopNav", &SlotTabPage::_slotTopNav)
      .Reference("TopUI", &SlotTabPage::TopUI)
      .Reference("_uiCanvasGroup", &SlotTabPage::_uiCanvasGroup)
      .Reference("_goBackButton", &SlotTabPage::_goBackButton)
      .Reference("_redDotObj", &SlotTabPage::_redDotObj)
      .Reference("_hintText", &SlotTabPage::_hintText)
      .Reference("_coinsImage", &SlotTabPage::_coinsImage)
      .Reference("_coinsText", &SlotTabPage::_coinsText)
      .Reference("_energyImage", &SlotTabPage::_energyImage)
      .Reference("_energyCountText", &SlotTabPage::_energyCountText)
      .Reference("_energySlider", &SlotTabPage::_energySlider)
      .Reference("_sliderText", &SlotTabPage::_sliderText)
      .Reference("_shieldRow", &SlotTabPage::_shieldRow)
      .Reference("_recoveryGroup", &SlotTabPage::_recoveryGroup)
      .Reference("_spinRecoveryTimeText", &SlotTabPage::_spinRecoveryTimeText)
      .Reference("_holdForSpinText", &SlotTabPage::_holdForSpinText)
      .Reference("_activityRouletteList", &SlotTabPage::_activityRouletteList)
      .Reference("_slotController", &SlotTabPage::_slotController)
      .Reference("_achievementEntrance", &SlotTabPage::_achievementEntrance)
      .Field("_hideDistance", &SlotTabPage::_hideDistance);
}

// A child without an image still gets an entry, so that the index in the list stays the shield's
// place in the row. Code that uses the list tests for null.
void SlotTabPage::Awake() {
  if (!_hasShieldImage.empty())
    return;
  if (engine::GameObject* row = _shieldRow.Get()) {
    for (size_t i = 0; i < row->ChildCount(); ++i)
      _hasShieldImage.emplace_back(row->GetChild(i).GetComponent<ui::Image>());
  }
}

void SlotTabPage::Init() {
  if (_hasInit)
    return;
  _hasInit = true;
  // The empty look is whatever colour the scene gave the icons, so it must be read before
  // `SetShieldImage` first paints them. White stands in for a missing icon to keep the indices
  // aligned.
  for (const auto& icon : _hasShieldImage)
    _emptyShieldColors.push_back(icon ? icon->GetColor() : GameUtility::GameColor::White);
  _shieldFades.resize(_hasShieldImage.size());

  SlotController* slot = _slotController.Get();
  if (slot != nullptr)
    slot->Init();
  if (CoinManager* coins = CoinManager::Instance())
    coins->Observe([this](int64_t o, int64_t n) { OnCoinChanged(o, n); }, *this);
  if (EnergyManager* energy = EnergyManager::Instance())
    energy->Observe([this](int32_t o, int32_t n) { OnEnergyChanged(o, n); }, *this);
  // The new count in the argument is ignored, as `SetShieldImage` reads it from
  // `PlayerDataController`.
  if (ShieldManager* shields = ShieldManager::Instance())
    shields->Observe(
        [this](int32_t) {
          if (_isActive)
            SetShieldImage(false);
        },
        *this);

  // The scene's own place of the nav is taken as the shown one, so this must be read before the
  // first slide moves it. With y at 0 and a `_hideDistance` of 200, the nav hides at 200.
  _showPosition = _slotTopNav ? _slotTopNav->GetAnchoredPosition().y : 0.0f;
  _hidePosition = _showPosition + _hideDistance;
  if (slot != nullptr) {
    // The callback is stored in the slot controller, so it holds a `Ref` and checks that the page
    // still exists.
    engine::Ref<SlotTabPage> self(this);
    slot->CheckIsSpiningAction = [self](bool isSpining) {
      if (SlotTabPage* page = self.Get())
        page->CheckSpin(isSpining);
    };
  }
  // Locked until the first show slide ends, which is where `SlideTopNav` unlocks it.
  if (ui::CanvasGroup* group = _uiCanvasGroup.Get())
    group->SetInteractable(false);
  if (ui::Button* back = _goBackButton.Get())
    back->onClick.Add(*this, [this] { OnBackClicked(); });
  if (AchievementEntrance* entrance = _achievementEntrance.Get())
    entrance->InitBtn();
}

// `_isActive` goes up first, because the change handlers ignore what arrives while it is false.
void SlotTabPage::Resume() {
  _isActive = true;
  if (SlotController* slot = _slotController.Get())
    slot->Resuem();
  SlideTopNav(_showPosition, kShowSeconds, true);
  if (UIController* controller = UIController::Instance()) {
    if (TopUIPanel* top = controller->TopUIPanel())
      top->Pause();
  }
  UpdateBuildHint();
  SyncDisplayData();

  // The timer is left alone when it already runs; otherwise `CalSpinRecoveryTime` first credits
  // the time that passed while the page was away. At the cap and in the tutorial the group stays
  // hidden.
  const bool inTutorial = TutorialManager::IsInTutorial();
  if (PlayerDataController::EnergyCount() >= kEnergyCap || inTutorial) {
    GameUtility::SetObjectActive(_recoveryGroup, false);
  } else if (!m_countdownRunning) {
    // Energy may have dropped while another tab was current, when the group was not told.
    GameUtility::SetObjectActive(_recoveryGroup, true);
    CalSpinRecoveryTime();
  }
  GameUtility::SetObjectActive(_holdForSpinText, !inTutorial);
  if (AchievementEntrance* entrance = _achievementEntrance.Get())
    entrance->Show();
  if (SideBars* side = _activityRouletteList.Get())
    side->Show(false);
}

// The slot and the controls are shut at once instead of at the end of the hide slide, so no tap
// gets through while the nav moves away. The countdown can stop because the next `Resume` works
// out the remaining time from the stored refill time.
void SlotTabPage::Pause() {
  _isActive = false;
  if (UIController* controller = UIController::Instance()) {
    if (TopUIPanel* top = controller->TopUIPanel())
      top->Resume();
  }
  if (SlotController* slot = _slotController.Get())
    slot->_isActive = false;
  if (SideBars* side = _activityRouletteList.Get())
    side->Hide(false);
  if (AchievementEntrance* entrance = _achievementEntrance.Get())
    entrance->Hide();
  SlideTopNav(_hidePosition, kHideSeconds, false);
  if (ui::CanvasGroup* group = _uiCanvasGroup.Get())
    group->SetInteractable(false);
  StopCountdown();
}

// At the end of a show the controls unlock unless a spin runs; the slot follows the energy
// only while its page is on screen.
void SlotTabPage::SlideTopNav(float y, float duration, bool showing) {
  // A slide still running is ended first, or two tweens would pull the nav to different places
  // after a quick tab change.
  _seq.Kill(false);
  ui::RectTransform* rect = _slotTopNav.Get();
  if (rect == nullptr)
    return;
  _seq = tween::DoAnchorPosY(*rect, y, duration);
  _seq.SetLink(*this);
  // `_isSpining` is read when the slide ends, not when it starts, so a spin begun meanwhile keeps
  // the controls locked. Unlocking hangs on this callback and therefore needs `_slotTopNav` to be
  // set.
  _seq.OnComplete([this, showing] {
    if (showing) {
      if (ui::CanvasGroup* group = _uiCanvasGroup.Get())
        group->SetInteractable(!_isSpining);
    }
    if (SlotController* slot = _slotController.Get())
      slot->_isActive = showing;
  });
}

void SlotTabPage::UpdateBuildHint() {
  UIController* controller = UIController::Instance();
  if (controller == nullptr)
    return;
  // The dot copies the state of the one on the map button, so both agree; with no bar or button it
  // is off.
  const TabButtonGroup* bar = controller->TabBtnGroup();
  const TabButton* map = bar ? bar->GoMapPageButton() : nullptr;
  const engine::GameObject* mapDot = map ? map->RedDotObj.Get() : nullptr;
  GameUtility::SetObjectActive(_redDotObj, mapDot != nullptr && mapDot->ActiveSelf());
  if (ui::TextLabel* hint = _hintText.Get())
    hint->SetText(std::to_string(controller->CanBuildHouseCount));
}

// An `attackType` of 0 or less leaves the attack type as it was.
void SlotTabPage::SetupTutorialSpin(const std::string& condition, int32_t attackType) {
  SlotController* slot = _slotController.Get();
  if (slot == nullptr)
    return;
  slot->SetupSpecificSpin(condition);
  if (attackType > 0)
    slot->SetupAttackType(attackType);
}

// While a spin or an auto run lasts the player cannot leave the page: only the spin button,
// which lies outside the locked group, still takes taps.
void SlotTabPage::CheckSpin(bool isSpining) {
  // In the tutorial nothing is locked or unlocked here, and `_isSpining` keeps its value too.
  if (TutorialManager::IsInTutorial())
    return;
  _isSpining = isSpining;
  if (ui::CanvasGroup* group = _uiCanvasGroup.Get())
    group->SetInteractable(!isSpining);
  UIController* controller = UIController::Instance();
  if (controller == nullptr)
    return;
  controller->EnableSwipeGesture(!isSpining);
  if (TabButtonGroup* bar = controller->TabBtnGroup()) {
    if (isSpining)
      bar->Pause();
    else
      bar->Resume();
  }
}

void SlotTabPage::OnBackClicked() {
  UIController* controller = UIController::Instance();
  if (controller == nullptr)
    return;
  // The flag is cleared with the first tap, so further taps log nothing until it is set again.
  if (controller->CanSendClickedHintEvent) {
    controller->CanSendClickedHintEvent = false;
    FirebaseManager::LogEvent("click_build_hint", "interact_button", "Back_Button");
  }
  // Leaves by pressing the map tab's button, so the tab bar stays in step with the page shown.
  if (TabButtonGroup* bar = controller->TabBtnGroup())
    bar->TriggerSpecificButton(TabPageController::kMapTab);
}

// Jumps straight to the stored values with no animation, which suits a page that has just come
// back. The energy bar tween is ended for the same reason as the coin count.
void SlotTabPage::SyncDisplayData() {
  _coins.StopCount();  // a count still running would overwrite the value read now
  _bar.Kill(false);
  _coins.Show(PlayerDataController::CoinCount());
  const int32_t energy = PlayerDataController::EnergyCount();
  ShowEnergy(energy);
  if (ui::Slider* slider = _energySlider.Get())
    slider->SetValueWithoutNotify(static_cast<float>(energy));
  SetShieldImage(true);
}

// Icons at or above the count take their empty look again, so a lost shield does not stay
// on show; a won one fades in.
void SlotTabPage::SetShieldImage(bool isSync) {
  // Take 5 icons and a count of 3. A sync paints 0 to 2 white and 3 and 4 empty at once. A change
  // skips 0 and 1, so a fade still running there is not cut off, empties 3 and 4, and leaves 2 to
  // the fade below. With a count of 0 all icons are emptied.
  const int32_t count = PlayerDataController::ShieldCount();
  for (size_t i = 0; i < _hasShieldImage.size(); ++i) {
    ui::Image* icon = _hasShieldImage[i].Get();
    if (icon == nullptr)
      continue;
    const bool held = static_cast<int32_t>(i) < count;
    const bool fadesIn = !isSync && static_cast<int32_t>(i) == count - 1;
    if (fadesIn || (held && !isSync))
      continue;
    _shieldFades[i].Kill(false);
    icon->SetColor(held ? GameUtility::GameColor::White : _emptyShieldColors[i]);
  }
  // Guards the index `count - 1` below: a count of 0 has no newest shield, and a count above the
  // number of icons has no icon for it.
  if (isSync || count <= 0 || static_cast<size_t>(count) > _hasShieldImage.size())
    return;
  const size_t last = static_cast<size_t>(count - 1);
  if (ui::Image* icon = _hasShieldImage[last].Get()) {
    _shieldFades[last].Kill(false);
    _shieldFades[last] = tween::DoColor(*icon, GameUtility::GameColor::White, kShieldFadeSeconds);
    _shieldFades[last].SetLink(*this);
  }
}

void SlotTabPage::OnCoinChanged(int64_t oldAmount, int64_t newAmount) {
  if (!_isActive)
    return;
  _coins.CountTo(*this, oldAmount, newAmount);
  if (TutorialManager::IsInTutorial())
    return;
  // The controller's hint is refreshed first because `UpdateBuildHint` copies from it.
  if (UIController* controller = UIController::Instance())
    controller->SetupBuildHint();
  UpdateBuildHint();
}

void SlotTabPage::ShowEnergy(int32_t amount) {
  if (ui::TextLabel* text = _energyCountText.Get())
    text->SetText(std::to_string(amount));
  if (ui::TextLabel* text = _sliderText.Get())
    text->SetText(std::to_string(amount) + "/" + std::to_string(_sliderMaxValue));
}

void SlotTabPage::OnEnergyChanged(int32_t oldAmount, int32_t newAmount) {
  if (!_isActive)
    return;
  if (ui::Slider* slider = _energySlider.Get()) {
    _bar.Kill(false);
    // The tween calls back over several frames, so it holds a `Ref` and skips the update once the
    // slider is gone.
    engine::Ref<ui::Slider> target(slider);
    _bar = tween::DoValue(static_cast<float>(oldAmount), static_cast<float>(newAmount), kBarSeconds,
                          [target](float v) {
                            if (ui::Slider* s = target.Get())
                              s->SetValueWithoutNotify(v);
                          });
    _bar.SetEase(tween::Ease::Linear);
    _bar.SetLink(*this);
  }
  // The numbers jump to the new amount at once; the bar alone glides there.
  ShowEnergy(newAmount);
  if (newAmount >= kEnergyCap) {
    GameUtility::SetObjectActive(_recoveryGroup, false);
    StopCountdown();
    return;
  }
  // Holds just for the step across the cap. With a cap of 50, going from 50 to 49 starts the
  // timer, while 49 to 48 leaves the running one untouched, so spending energy does not push the
  // refill back.
  if (oldAmount >= kEnergyCap) {
    // The energy has just dropped below the cap: the hour starts now.
    GameUtility::SetObjectActive(_recoveryGroup, true);
    // Must be stored before `CalSpinRecoveryTime`, which measures from it and would otherwise
    // credit the time spent at the cap.
    PlayerDataController::SetLastEnergyTime(NowMs());
    _spinRecoveryTime = static_cast<float>(_spinCanRecoveryTime);
    CalSpinRecoveryTime();
  }
}

// Every reading of "now" is the server-corrected clock: the refill time comes from the
// server, so a device clock that is off neither shows more than an hour nor grants energy
// that the next player record takes back.
int64_t SlotTabPage::NowMs() {
  if (const GameTime* time = GameCore::Time())
    return time->Now();
  // Used when there is no `GameTime`: the engine's own UTC clock.
  return engine::Engine::Current().GetClock().UtcNowMs();
}

// Example with a period of 3600 s and a last refill 9000 s ago: `remaining` is -5400, so 5400 s
// are overdue. That is one whole period plus the one that ran out first, so two recoveries are
// granted. The rest, 5400 mod 3600 = 1800, leaves 1800 s to count down.
void SlotTabPage::CalSpinRecoveryTime() {
  // At least 1, because the period divides below.
  const double period = static_cast<double>(std::max(_spinCanRecoveryTime, 1));
  const int64_t now = NowMs();
  // No refill time yet counts as long ago. A refill a moment ahead of now counts as now.
  const std::optional<int64_t> last = PlayerDataController::LastEnergyTime();
  const double elapsed =
      last ? std::max(0.0, static_cast<double>(now - *last) / 1000.0) : period * kEnergyCap;
  double remaining = period - elapsed;
  _spinRecoveryTime = static_cast<float>(remaining);
  SetupSpinTimeText();
  // With exactly 0 left this block is skipped; a countdown started below then ends at once and
  // grants that recovery itself.
  if (remaining < 0.0) {
    double overdue = -remaining;
    PlayerDataController::SetLastEnergyTime(now);
    const double recoveries = std::floor(overdue / period);
    // Limited before the cast, so a very long absence cannot give a number too large to multiply.
    // The cap in recoveries is more than enough to fill the energy.
    GrantRecoveries(static_cast<int64_t>(std::min(recoveries, double{kEnergyCap})) + 1);
    // A whole hour overdue is a recovery already granted, not one more due at once.
    if (overdue >= period)
      overdue = std::fmod(overdue, period);
    remaining = period - overdue;
    _spinRecoveryTime = static_cast<float>(remaining);
  }
  // Checked after the grant, which may have filled the energy so that no timer is needed.
  if (!m_countdownRunning && PlayerDataController::EnergyCount() < kEnergyCap)
    StartCountdown();
}

// Ends one period and opens the next: time and text basis go back to a full period before the
// energy is added. The chain stops by itself once the cap is reached.
void SlotTabPage::RecoverySpinCount(int32_t count) {
  _spinRecoveryTime = static_cast<float>(_spinCanRecoveryTime);
  PlayerDataController::SetLastEnergyTime(NowMs());
  GrantRecoveries(count);
  if (PlayerDataController::EnergyCount() < kEnergyCap)
    StartCountdown();
}

// The cap holds for a catch-up too: 48 energy and one recovery make 50, not 53.
void SlotTabPage::GrantRecoveries(int64_t count) {
  // Sums are made in 64 bits and cast once they are known to be below the cap. Reaching the cap
  // writes it whatever the amount was, so the energy should be below it on entry. `Get` is handed
  // the gain, whereas `Set` and `SetEnergyCount` take the new total.
  EnergyManager* energy = EnergyManager::Instance();
  const int64_t current = PlayerDataController::EnergyCount();
  const int64_t gain = int64_t{kRecoveryAmount} * count;
  if (current + gain >= kEnergyCap) {
    if (energy != nullptr)
      energy->Set(kEnergyCap);
    else
      PlayerDataController::SetEnergyCount(kEnergyCap);
  } else if (energy != nullptr) {
    energy->Get(static_cast<int32_t>(gain));
  } else {
    PlayerDataController::SetEnergyCount(static_cast<int32_t>(current + gain));
  }
}

// Raising the generation also retires a countdown still waiting in its delay, so two never count
// the same time down.
void SlotTabPage::StartCountdown() {
  m_countdownRunning = true;
  Countdown(engine::Ref<SlotTabPage>(this), ++m_countdownGeneration).Forget(*this);
}

void SlotTabPage::StopCountdown() {
  m_countdownRunning = false;
  ++m_countdownGeneration;  // the running countdown ends at its next step
}

// `current` is asked again after each delay, since the page may be gone or the countdown replaced
// by then. Text comes before the subtraction: from 3 s it shows 00:03, 00:02 and 00:01, waits out
// the last second and then grants.
engine::Task<void> SlotTabPage::Countdown(engine::Ref<SlotTabPage> self, uint64_t generation) {
  auto current = [&self, generation] { return self && self->m_countdownGeneration == generation; };
  while (current() && self->_spinRecoveryTime > 0.0f) {
    self->SetupSpinTimeText();
    self->_spinRecoveryTime -= 1.0f;
    co_await engine::Delay(kCountdownStepMs);
  }
  if (!current())
    co_return;
  // Cleared before the grant, because at the cap no new countdown follows and `Resume` would take
  // a flag left true for a running timer.
  self->m_countdownRunning = false;
  self->RecoverySpinCount(1);
}

void SlotTabPage::SetupSpinTimeText() {
  // `CalSpinRecoveryTime` can pass a negative time, which shows as 00:00. Fractions are cut off:
  // 125.8 gives 02:05. There is no hour field, so a full 3600 s reads 60:00.
  const int32_t t = static_cast<int32_t>(std::max(_spinRecoveryTime, 0.0f));
  const std::string time =
      CompositeFormat::Format("{0:D2}:{1:D2}", {FormatArg(t / 60), FormatArg(t % 60)});
  // Japanese puts the time before the phrase; other languages put it after, with a space between.
  if (JapaneseDevice())
    Extension::SetKeys(_spinRecoveryTimeText.Get(), {time, kRecoveryKey});
  else
    Extension::SetKeys(_spinRecoveryTimeText.Get(), {kRecoveryKey, " " + time});
}

}  // namespace game
