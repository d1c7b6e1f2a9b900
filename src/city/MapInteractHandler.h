#pragma once

#include <functional>

#include "platform/engine/Ref.h"
#include "platform/ui/RectTransform.h"
#include "src/city/DragHandler.h"

namespace game {

// The world map's draggable content. It can also slide so that the current city's button
// sits in the middle of the map.
class MapInteractHandler : public DragHandler {
 public:
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  static constexpr float kFocusSeconds = 0.3f;

  engine::Ref<ui::RectTransform> GoNowCityPoint;  // the current city's button
  engine::Ref<ui::RectTransform> _contentRectTansform;

  // Slides the content to the current city's button, then runs `onComplete` when given;
  // nothing happens without a button to focus.
  void AutoFocusNowCity(std::function<void()> onComplete);
  // Where the focus slides the content to.
  ui::Vector2 FocusPosition() const;
};

}  // namespace game
