/*
 * Binds the row's references to their names in the template, and looks the button's label up on
 * each call instead of storing it.
 */
#include "src/city/BuildList.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/ComponentRegistry.h"

namespace game {

void BuildList::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  registry.Declare<BuildList>("BuildList")
      .Reference("HouseImage", &BuildList::HouseImage)
      .Reference("Price", &BuildList::Price)
      .Reference("ActionButton", &BuildList::ActionButton)
      .ReferenceList("StarImages", &BuildList::StarImages);
}

ui::TextLabel* BuildList::ActionLabel() const {
  ui::Button* button = ActionButton.Get();
  if (button == nullptr)
    return nullptr;
  engine::GameObject& object = button->GetGameObject();
  // A button without children has no label, and GetChild(0) must not be reached for it.
  if (object.ChildCount() == 0)
    return nullptr;
  return object.GetChild(0).GetComponent<ui::TextLabel>();
}

}  // namespace game
