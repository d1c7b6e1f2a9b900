#pragma once

#include <functional>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/tween/AnimationCurve.h"
#include "platform/tween/Tween.h"
#include "platform/ui/IPointerDownHandler.h"
#include "platform/ui/IPointerUpHandler.h"
#include "src/framework/StyledText.h"

namespace ui {
class ComponentRegistry;
class RectTransform;
}  // namespace ui

namespace game {

// The slot page's big button. A tap starts one spin; holding it for a second turns on auto
// mode, in which the slot chains spins until a tap, an empty energy or a failed request ends
// it. With no energy and nothing running a tap offers the shop. The button knows nothing of
// the reels: it calls the action the slot installed, and only the slot writes CanSpin and
// IsSpining.
class SpinButton : public engine::Component,
                   public ui::IPointerDownHandler,
                   public ui::IPointerUpHandler {
 public:
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  static constexpr float kAutoHoldSeconds = 1.0f;
  static constexpr const char* kSpinKey = "^text_spin";
  static constexpr const char* kSpinHintKey = "^text_long_hold_for";
  static constexpr const char* kAutoSpinKey = "^text_auto_spin";
  static constexpr const char* kAutoSpinHintKey = "^text_cancel_long_hold";

  std::function<void()> SpinAction;
  bool CanSpin = false;
  bool IsSpining = false;
  bool IsAuto = false;

  // Canvas units; the play scene's template sets how far its button goes down.
  float m_moveRange = 0.26f;
  // The no-energy dip ends where it starts: no release movement follows the dialog.
  tween::AnimationCurve m_unableSpinCurve{{{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}}};
  engine::Ref<StyledText> m_spinText;
  engine::Ref<StyledText> m_spinHoldHint;

  void OnPointerUp(ui::PointerEventData& eventData) override;
  void OnPointerDown(ui::PointerEventData& eventData) override;
  void CancelAutoSpin();
  // The press movement without a spin, for the tutorial's marker.
  void CallMoveAnimatiton();

  bool IsPress() const { return _isPress; }
  float PressTime() const { return _pressTime; }
  float RestingY() const { return _spinButtonInitPosY; }

 protected:
  void Start() override;
  void Update() override;

 private:
  void Press();
  void LeaveAutoMode();
  void OfferShop();
  void MoveTo(float y, float duration);
  void SetCaptions(const char* captionKey, const char* hintKey);
  ui::RectTransform* Rect();

  bool _isPress = false;
  float _pressTime = 0.0f;
  float _spinButtonInitPosY = 0.0f;
  tween::Tween sequence;
};

}  // namespace game
