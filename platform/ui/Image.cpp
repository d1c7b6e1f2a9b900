#include "platform/ui/Image.h"

#include <algorithm>

#include "platform/ui/RectTransform.h"

namespace ui {

void Image::SetFillAmount(float amount) {
  fillAmount = std::clamp(amount, 0.0f, 1.0f);
}

void Image::SetNativeSize() {
  if (!sprite)
    return;
  RectTransform& rect = GetRectTransform();
  rect.anchorMax = rect.anchorMin;
  rect.sizeDelta = sprite->rect.Size();
}

void Image::Draw(render::DrawList& list, const DrawGeometry& geometry) const {
  render::DrawCommand& command = AddCommand(list, render::DrawKind::Sprite, geometry);
  command.sprite = sprite;
  command.imageType = type;
  command.fillMethod = fillMethod;
  command.fillAmount = std::clamp(fillAmount, 0.0f, 1.0f);
  command.fillOrigin = fillOrigin;
  command.fillClockwise = fillClockwise;
  command.preserveAspect = preserveAspect;
}

std::optional<Vector2> Image::PreferredSize(float /*wrapWidth*/) const {
  if (!sprite)
    return std::nullopt;
  return sprite->rect.Size();
}

}  // namespace ui
