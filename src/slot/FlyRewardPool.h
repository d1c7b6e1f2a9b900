#pragma once

#include "src/framework/ObjectPool.h"
#include "src/slot/FlyingRewards.h"

namespace ui {
class ComponentRegistry;
}

namespace game {

// The pool of flying reward objects.
class FlyRewardPool : public ObjectPool<FlyingRewards> {
 public:
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);
};

}  // namespace game
