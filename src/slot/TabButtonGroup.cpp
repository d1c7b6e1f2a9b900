#include "src/slot/TabButtonGroup.h"
