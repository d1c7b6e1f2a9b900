/*
 * Registers the city's drag kind on top of "DragHandler", whose template properties it inherits.
 */
#include "src/city/CityDragHandler.h"

#include "platform/ui/ComponentRegistry.h"

namespace game {

void CityDragHandler::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  registry.Declare<CityDragHandler>("CityDragHandler")
      .Inherit<DragHandler>(registry.Find("DragHandler"));
}

}  // namespace game
