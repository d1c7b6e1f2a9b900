/*
 * Holds the colour and raycast flag shared by drawable components and reports changes to them.
 * Setters go through Assign, which ignores equal values and otherwise calls Changed; derived
 * classes start their draw commands with AddCommand.
 */
#include "platform/ui/Graphic.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiChanges.h"

namespace ui {

RectTransform& Graphic::GetRectTransform() const {
  return RectOf(GetGameObject());
}

void Graphic::SetColor(Color color) {
  Assign(m_color, color, false);
}

void Graphic::SetAlpha(float alpha) {
  Color color = m_color;
  color.a = alpha;
  SetColor(color);
}

void Graphic::SetRaycastTarget(bool target) {
  Assign(m_raycastTarget, target, false);
}

void Graphic::Changed(bool sizing) {
  // Without a game object there is no node to report, so the new value is just kept.
  engine::GameObject* object = gameObject();
  if (object == nullptr)
    return;
  if (sizing)
    UiChanges::Content(*object);
  else
    UiChanges::Appearance(*object);
}

std::optional<Vector2> Graphic::PreferredSize(float /*wrapWidth*/) const {
  return std::nullopt;
}

render::DrawCommand& Graphic::AddCommand(render::DrawList& list, render::DrawKind kind,
                                         const DrawGeometry& geometry) const {
  render::DrawCommand& command = list.Add(kind);
  command.object = geometry.object;
  command.corners = geometry.corners;
  command.bounds = geometry.bounds;
  command.size = geometry.size;
  command.rotation = geometry.rotation;
  command.color = m_color;
  // The graphic's own alpha is scaled by the one passed in: 0.5 under 0.5 draws at 0.25, and
  // m_color stays unchanged.
  command.color.a *= geometry.alpha;
  return command;
}

}  // namespace ui
