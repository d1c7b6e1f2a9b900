#include "src/city/BuildList.h"

#include "platform/engine/GameObject.h"

namespace game {

ui::TextLabel* BuildList::ActionLabel() const {
  ui::Button* button = ActionButton.Get();
  if (button == nullptr)
    return nullptr;
  engine::GameObject& object = button->GetGameObject();
  if (object.ChildCount() == 0)
    return nullptr;
  return object.GetChild(0).GetComponent<ui::TextLabel>();
}

}  // namespace game
