#include "src/startup/StartupServices.h"

namespace game {

// The hosted-service objects are not part of the client yet: there is nothing to start or
// to wait for, nobody has signed in, and there is no push registration to name.
void StartupServices::StartServices() {}

bool StartupServices::IsInit() {
  return true;
}

bool StartupServices::IsFetchData() {
  return true;
}

bool StartupServices::IsAnonymousLoginReady() {
  return false;
}

bool StartupServices::IsFacebookLoginReady() {
  return false;
}

bool StartupServices::ConnectFBwithGuest() {
  return false;
}

void StartupServices::SetExternalUserID(const std::string&) {}

}  // namespace game
