/*
 * Slides the map's content sideways to bring the current city's point into focus, on top of the
 * dragging inherited from DragHandler.
 */
#include "src/city/MapInteractHandler.h"

#include <utility>

#include "platform/tween/Shortcuts.h"
#include "platform/ui/ComponentRegistry.h"

namespace game {

void MapInteractHandler::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  registry.Declare<MapInteractHandler>("MapInteractHandler")
      .Inherit<DragHandler>(registry.Find("DragHandler"))
      .Reference("_contentRectTansform", &MapInteractHandler::_contentRectTansform);
}

ui::Vector2 MapInteractHandler::FocusPosition() const {
  const ui::RectTransform* point = GoNowCityPoint.Get();
  const ui::RectTransform* content = _contentRectTansform.Get();
  if (point == nullptr || content == nullptr)
    return {};
  // A point at x -600 in content 2000 wide gives -(-600 + 1000) = -400. y is fixed at 0.
  return {-(point->GetLocalPosition().x + content->GetSizeDelta().x * 0.5f), 0.0f};
}

void MapInteractHandler::AutoFocusNowCity(std::function<void()> onComplete) {
  ui::RectTransform* content = _contentRectTansform.Get();
  if (!GoNowCityPoint || content == nullptr)
    return;
  // Linked to this component, so the tween does not outlive it.
  tween::Tween move = tween::DoLocalMove(*content, FocusPosition(), kFocusSeconds).SetLink(*this);
  if (onComplete)
    move.OnComplete({*this, std::move(onComplete)});
}

}  // namespace game
