#include "src/slot/TopUIPanel.h"
