#include "platform/ui/Graphic.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace ui {

RectTransform& Graphic::GetRectTransform() const {
  return RectOf(GetGameObject());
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
  command.color = color;
  command.color.a *= geometry.alpha;
  return command;
}

}  // namespace ui
