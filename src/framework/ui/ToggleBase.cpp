#include "src/framework/ui/ToggleBase.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace game {

void ToggleBase::Switching() {
  _switching = true;
}

void ToggleBase::Toggle(bool toggleStatus) {
  engine::GameObject* handle = _handle.Get();
  if (handle == nullptr)
    return;
  const float start = toggleStatus ? _offPosX : _onPosX;
  const float end = toggleStatus ? _onPosX : _offPosX;
  const ui::Vector2 position = SmoothMove(*handle, start, end);
  ui::RectOf(*handle).SetLocalPosition(position);
}

// The step is the fixed step's: the owner slides on fixed updates.
ui::Vector2 ToggleBase::SmoothMove(engine::GameObject& /*handle*/, float startPosX, float endPosX) {
  _lerpTime += _speed * engine::Engine::Current().GetTime().FixedDeltaTime();
  // Taken before StopSwitching resets the time, or the handle would snap back at the end.
  const float t = std::clamp(_lerpTime, 0.0f, 1.0f);
  const ui::Vector2 position{startPosX + (endPosX - startPosX) * t, 0.0f};
  StopSwitching();
  return position;
}

void ToggleBase::StopSwitching() {
  if (_lerpTime <= 1.0f)
    return;
  _lerpTime = 0.0f;
  _switching = false;
  isOn = !isOn;
  ShowState();
}

void ToggleBase::ShowState() {
  ui::Image* background = _toggleBgImage.Get();
  const std::shared_ptr<const render::Sprite>& sprite = isOn ? _onSprite : _offSprite;
  if (background != nullptr && sprite != nullptr)
    background->SetSprite(sprite);
}

}  // namespace game
