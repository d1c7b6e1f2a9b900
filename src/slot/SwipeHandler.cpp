#include "src/slot/SwipeHandler.h"
