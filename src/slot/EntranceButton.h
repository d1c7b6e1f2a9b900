#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiMath.h"

namespace game {

// Base of the main screen's buttons that open a feature's page: a click opens it with a
// click sound, a hint (a dot or badge) can be shown while the button pulses without end,
// and while shown through ShowEntrance the button is called every frame.
class EntranceButton : public engine::Component {
 public:
  engine::Ref<ui::Button> m_button;
  engine::Ref<engine::GameObject> _hint;
  ui::Vector2 _scaleSize{1.0f, 1.0f};
  float _duration = 1.0f;
  int _vibrate = 1;

  bool IsFocus() const { return m_isFocus; }
  bool IsPulsing() const { return _imagePunch.IsValid(); }
  bool HintShown() const;

 protected:
  virtual void OnInit() {}
  virtual void OpenEntrance() = 0;
  virtual void OnUpdate() {}

  void ShowEntrance();
  void HideEntrance();
  void SetHintActive(bool isActive);

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void OnClicked();

  tween::Tween _imagePunch;
  bool m_isFocus = false;
  bool m_bound = false;
  engine::Event<>::Id m_clickId = 0;
};

}  // namespace game
