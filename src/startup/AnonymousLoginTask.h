#pragma once

#include <functional>

#include "src/startup/LoginTask.h"

namespace game {

// Waits until the guest or e-mail sign-in that the button started reports its account ready.
class AnonymousLoginTask : public LoginTask {
 public:
  // Default: FirebaseManager's IsAnonymousLoginReady.
  explicit AnonymousLoginTask(std::function<bool()> isLoginReady = {});
};

}  // namespace game
