#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Task.h"
#include "platform/render/Color.h"
#include "platform/tween/AnimationCurve.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextLabel.h"
#include "src/framework/StyledText.h"
#include "src/slot/CoinCountDisplay.h"
#include "src/slot/SideBars.h"
#include "src/slot/SlotController.h"
#include "src/slot/TabPage.h"
#include "src/tutorial/AchievementEntrance.h"

namespace ui {
class ComponentRegistry;
}

namespace game {

// Main tab 3, the slot machine's page. It shows its own top bar in place of the shared one
// (coins, energy out of 50, shields, the countdown to the next recovery, the way back to the
// map), locks everything but the spin button while a spin runs, and keeps the energy
// recovery between server updates: 5 energy every hour below 50, counted on the
// server-corrected clock from the last refill, caught up when the page comes back.
class SlotTabPage : public TabPage {
 public:
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  static constexpr int32_t kEnergyCap = 50;
  static constexpr int32_t kRecoveryAmount = 5;
  static constexpr const char* kRecoveryKey = "^text_5_spins_in";

  // Scene references.
  engine::Ref<ui::RectTransform> _slotTopNav;
  engine::Ref<ui::RectTransform> TopUI;
  engine::Ref<ui::CanvasGroup> _uiCanvasGroup;
  engine::Ref<ui::Button> _goBackButton;
  engine::Ref<engine::GameObject> _redDotObj;
  engine::Ref<ui::TextLabel> _hintText;
  engine::Ref<ui::Image> _coinsImage;
  engine::Ref<ui::TextLabel> _coinsText;
  engine::Ref<ui::Image> _energyImage;
  engine::Ref<ui::TextLabel> _energyCountText;
  engine::Ref<ui::Slider> _energySlider;
  engine::Ref<ui::TextLabel> _sliderText;
  // The shield icons are the children of this row: icon i stands for shield i + 1.
  engine::Ref<engine::GameObject> _shieldRow;
  std::vector<engine::Ref<ui::Image>> _hasShieldImage;
  engine::Ref<engine::GameObject> _recoveryGroup;
  engine::Ref<StyledText> _spinRecoveryTimeText;
  engine::Ref<ui::TextLabel> _holdForSpinText;
  engine::Ref<SideBars> _activityRouletteList;
  engine::Ref<SlotController> _slotController;
  engine::Ref<AchievementEntrance> _achievementEntrance;
  // The coin pulse's swell over its 0.5 s: up and back down.
  tween::AnimationCurve _enlargeCurve{{{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}}};
  // How far above its place the hidden top bar sits, in canvas units: out of sight.
  float _hideDistance = 128.0f;

  int32_t _sliderMaxValue = 50;
  int32_t _spinCanRecoveryTime = 3600;

  ui::Image* CoinsImage() const { return _coinsImage.Get(); }
  ui::Image* EnergyImage() const { return _energyImage.Get(); }

  void Init() override;
  void Resume() override;
  void Pause() override;
  void UpdateBuildHint();
  void SetupTutorialSpin(const std::string& condition, int32_t attackType);

  bool IsCountingDown() const { return m_countdownRunning; }
  float SpinRecoveryTime() const { return _spinRecoveryTime; }
  bool IsPageActive() const { return _isActive; }

 protected:
  void Awake() override;

 private:
  void CheckSpin(bool isSpining);
  void OnBackClicked();
  void SyncDisplayData();
  void SetShieldImage(bool isSync);
  void OnCoinChanged(int64_t oldAmount, int64_t newAmount);
  void OnEnergyChanged(int32_t oldAmount, int32_t newAmount);
  void ShowEnergy(int32_t amount);
  void SlideTopNav(float y, float duration, bool showing);

  void CalSpinRecoveryTime();
  void RecoverySpinCount(int32_t count);
  void GrantRecoveries(int64_t count);
  void StartCountdown();
  void StopCountdown();
  static engine::Task<void> Countdown(engine::Ref<SlotTabPage> self, uint64_t generation);
  void SetupSpinTimeText();
  static int64_t NowMs();

  float _spinRecoveryTime = 0.0f;
  bool _isActive = false;
  bool _isSpining = false;
  bool _hasInit = false;
  float _showPosition = 0.0f;
  float _hidePosition = 0.0f;
  tween::Tween _seq;
  CoinCountDisplay _coins{_coinsImage, _coinsText, _enlargeCurve};
  tween::Tween _bar;
  std::vector<tween::Tween> _shieldFades;
  std::vector<render::Color> _emptyShieldColors;  // each icon's look before it turned white
  bool m_countdownRunning = false;
  uint64_t m_countdownGeneration = 0;
};

}  // namespace game
