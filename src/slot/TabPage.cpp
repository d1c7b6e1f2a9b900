/*
 * Lets a switch go ahead for pages that do not override it.
 */
#include "src/slot/TabPage.h"

namespace game {

bool TabPage::IsAvailable() {
  return true;
}

}  // namespace game
