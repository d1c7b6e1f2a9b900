#include "src/slot/FlyRewardPool.h"
