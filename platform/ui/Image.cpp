/*
 * Turns the stored properties into one sprite draw command and takes sizes from the sprite. The
 * last argument of Assign is true for the sprite alone, the one property that PreferredSize reads.
 */
#include "platform/ui/Image.h"

#include <algorithm>

#include "platform/ui/RectTransform.h"

namespace ui {

void Image::SetSprite(std::shared_ptr<const render::Sprite> sprite) {
  Assign(m_sprite, std::move(sprite), true);
}

void Image::SetFillAmount(float amount) {
  Assign(m_fillAmount, std::clamp(amount, 0.0f, 1.0f), false);
}

void Image::SetNativeSize() {
  if (!m_sprite)
    return;
  RectTransform& rect = GetRectTransform();
  // With both anchors on one point the size delta is the whole size. With anchors 0 and 1 in a
  // 300-wide parent, a delta of 100 would give 400.
  rect.SetAnchorMax(rect.GetAnchorMin());
  rect.SetSizeDelta(m_sprite->rect.Size());
}

void Image::Draw(render::DrawList& list, const DrawGeometry& geometry) const {
  render::DrawCommand& command = AddCommand(list, render::DrawKind::Sprite, geometry);
  command.sprite = m_sprite;
  command.imageType = m_type;
  command.fillMethod = m_fillMethod;
  command.fillAmount = std::clamp(m_fillAmount, 0.0f, 1.0f);
  command.fillOrigin = m_fillOrigin;
  command.fillClockwise = m_fillClockwise;
  command.preserveAspect = m_preserveAspect;
}

std::optional<Vector2> Image::PreferredSize(float /*wrapWidth*/) const {
  if (!m_sprite)
    return std::nullopt;
  return m_sprite->rect.Size();
}

}  // namespace ui
