#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/tween/AnimationCurve.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "src/slot/CoinCountDisplay.h"

namespace ui {
class ComponentRegistry;
}

namespace game {

// The main screen's top status bar: portrait and name, coins, energy, stars and shields.
// It follows the balance managers while active (every tab but the slot's, which has its own
// bar) and re-reads everything when it becomes active again. Its icons are the landing
// points of reward flights.
class TopUIPanel : public engine::Component {
 public:
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  engine::Ref<ui::RectTransform> _rectTransform;
  engine::Ref<ui::Button> _nameSettingButton;
  engine::Ref<ui::Image> _userImage;
  engine::Ref<ui::TextLabel> _userNameText;
  engine::Ref<ui::Image> _coinsImage;
  engine::Ref<ui::TextLabel> _coinsText;
  engine::Ref<engine::GameObject> _secondRow;
  engine::Ref<ui::Image> _energyImage;
  engine::Ref<ui::TextLabel> _energyCountText;
  engine::Ref<ui::Image> _starImage;
  engine::Ref<ui::TextLabel> _starCountText;
  // The shield icons, one per shield; the template names their row and each child is one.
  engine::Ref<engine::GameObject> _shieldRow;
  std::vector<engine::Ref<engine::GameObject>> _hasShieldImageObjs;
  // The coin pulse's swell over its 0.5 s: up and back down.
  tween::AnimationCurve _enlargeCurve{{{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}}};
  // How far above its place the hidden bar sits, in canvas units: out of sight.
  float _hideDistance = 128.0f;

  ui::Image* UserImage() const { return _userImage.Get(); }
  ui::Image* CoinsImage() const { return _coinsImage.Get(); }
  ui::Image* EnergyImage() const { return _energyImage.Get(); }
  ui::Image* StarImage() const { return _starImage.Get(); }
  ui::TextLabel* StarCountText() const { return _starCountText.Get(); }
  bool IsActive() const { return _isActive; }

  // Once, at the main screen's start: the bar's places and its balance listeners.
  void Init();
  void Resume();
  void Pause();
  void SetActive(bool active) { _isActive = active; }
  void ActiveSecondRow(bool active);
  void SyncDisplayData();
  void Show();
  void Hide();
  void OpenNameChangePopup();

 protected:
  void Awake() override;

 private:
  void OnCoinChanged(int64_t oldAmount, int64_t newAmount);
  void OnEnergyChanged(int32_t newAmount);
  void ShowShields();
  void MoveTo(float y);

  bool _hasInit = false;
  bool _isActive = false;
  float _showPosition = 0.0f;
  float _hidePosition = 0.0f;
  tween::Tween _seq;
  CoinCountDisplay _coins{_coinsImage, _coinsText, _enlargeCurve};
};

}  // namespace game
