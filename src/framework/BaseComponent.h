#pragma once

#include "platform/engine/Component.h"

namespace game {

// Base of the scene components that modules look up in GameFramework. Registers itself
// when its object is created; a derived class with its own Awake calls this one first.
class BaseComponent : public engine::Component {
 protected:
  void Awake() override;
};

}  // namespace game
