#pragma once

#include "src/startup/TaskState.h"

namespace game {

// The provider step that opens the sign-in sequence; it adds nothing to TaskState.
class LoginTask : public TaskState {};

}  // namespace game
