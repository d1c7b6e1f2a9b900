#include "src/slot/TabButton.h"
