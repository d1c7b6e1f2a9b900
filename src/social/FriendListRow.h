#pragma once

#include "platform/engine/Component.h"
#include "src/city/FriendData.h"

namespace ui {
class ComponentRegistry;
}

namespace game {

// A row of the target-city page's player lists: the player it stands for, whose row widgets
// are the row's own name label, portrait and button.
class FriendListRow : public engine::Component {
 public:
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  FriendData Data;
};

}  // namespace game
