/*
 * Hands LoginTask the given readiness test, or StartupServices::IsAnonymousLoginReady if the given
 * function is empty.
 */
#include "src/startup/AnonymousLoginTask.h"

#include "src/startup/StartupServices.h"

namespace game {

AnonymousLoginTask::AnonymousLoginTask(std::function<bool()> isLoginReady)
    : LoginTask(isLoginReady ? std::move(isLoginReady) : StartupServices::IsAnonymousLoginReady) {}

}  // namespace game
