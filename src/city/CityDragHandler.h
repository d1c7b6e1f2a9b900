#pragma once

#include "src/city/DragHandler.h"

namespace game {

// A city's own draggable content; it drags exactly as the map does.
class CityDragHandler : public DragHandler {
 public:
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);
};

}  // namespace game
