#pragma once

#include "src/framework/BaseComponent.h"

namespace game {

// The "Init" scene's dialog root and interface camera, found by UIModule through the
// registry.
class UIComponent : public BaseComponent {};

}  // namespace game
