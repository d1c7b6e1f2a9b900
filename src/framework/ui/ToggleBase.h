#pragma once

#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/render/Sprite.h"
#include "platform/ui/UiMath.h"

namespace ui {
class Image;
class RectTransform;
}  // namespace ui

namespace game {

// The sliding on/off switch: the handle glides between two positions and the background
// shows the state, which flips when the slide ends, not when it starts. The owner calls
// Toggle(isOn) on each fixed step while a slide runs.
class ToggleBase : public engine::Component {
 public:
  // Scene settings.
  std::shared_ptr<const render::Sprite> _onSprite;
  std::shared_ptr<const render::Sprite> _offSprite;
  engine::Ref<ui::Image> _toggleBgImage;
  engine::Ref<ui::RectTransform> _toggle;
  engine::Ref<engine::GameObject> _handle;
  float _speed = 4.0f;  // fraction of the slide per second

  bool isOn = true;

  // Filled by the subclass.
  engine::Ref<ui::RectTransform> _handleTransform;
  float _handleSize = 0.0f;
  float _onPosX = 0.0f;
  float _offPosX = 0.0f;

  virtual void Switching();
  virtual void Toggle(bool toggleStatus);
  virtual ui::Vector2 SmoothMove(engine::GameObject& handle, float startPosX, float endPosX);
  virtual void StopSwitching();
  // The background takes the picture of the state it is in; a picture not loaded yet leaves
  // the one it has, so a switch whose pictures arrive late never shows a blank face.
  void ShowState();

  bool IsSwitching() const { return _switching; }
  float LerpTime() const { return _lerpTime; }

 protected:
  float _lerpTime = 0.0f;
  bool _switching = false;
};

}  // namespace game
