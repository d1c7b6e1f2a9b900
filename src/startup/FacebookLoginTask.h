#pragma once

#include <functional>

#include "src/startup/LoginTask.h"

namespace game {

// Waits until the social-network sign-in reports its account and picture ready.
class FacebookLoginTask : public LoginTask {
 public:
  // Default: FacebookController's IsFacebookLoginReady.
  explicit FacebookLoginTask(std::function<bool()> isLoginReady = {});
};

}  // namespace game
