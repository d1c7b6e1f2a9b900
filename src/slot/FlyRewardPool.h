#pragma once

#include "src/framework/ObjectPool.h"
#include "src/slot/FlyingRewards.h"

namespace game {

// The pool of flying reward objects.
class FlyRewardPool : public ObjectPool<FlyingRewards> {};

}  // namespace game
