/*
 * Gives LoginTask its readiness test, using StartupServices::IsFacebookLoginReady when the caller
 * passes an empty function.
 */
#include "src/startup/FacebookLoginTask.h"

#include "src/startup/StartupServices.h"

namespace game {

FacebookLoginTask::FacebookLoginTask(std::function<bool()> isLoginReady)
    : LoginTask(isLoginReady ? std::move(isLoginReady) : StartupServices::IsFacebookLoginReady) {}

}  // namespace game
