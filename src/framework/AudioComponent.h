#pragma once

#include "src/framework/BaseComponent.h"

namespace game {

// The "Init" scene's audio sources, found by AudioModule through the registry.
class AudioComponent : public BaseComponent {};

}  // namespace game
