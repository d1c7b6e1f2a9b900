#include "src/startup/StartupServices.h"

#include "src/startup/FacebookController.h"
#include "src/startup/FirebaseManager.h"
#include "src/startup/FlurryManager.h"
#include "src/startup/NotificationManager.h"

namespace game {

// Each service object is a component of the "Init" scene; one that is not there is a
// service the run does without, and reads as not ready.
void StartupServices::StartServices() {
  if (auto* flurry = FlurryManager::Instance())
    flurry->Init();
  if (auto* firebase = FirebaseManager::Instance())
    firebase->Init();
  if (auto* facebook = FacebookController::Instance())
    facebook->Init();
  if (auto* notifications = NotificationManager::Instance())
    notifications->Init();
}

bool StartupServices::IsInit() {
  auto* firebase = FirebaseManager::Instance();
  return firebase && firebase->IsInit();
}

bool StartupServices::IsFetchData() {
  auto* firebase = FirebaseManager::Instance();
  return firebase && firebase->IsFetchData();
}

bool StartupServices::IsAnonymousLoginReady() {
  auto* firebase = FirebaseManager::Instance();
  return firebase && firebase->IsAnonymousLoginReady();
}

bool StartupServices::IsFacebookLoginReady() {
  auto* facebook = FacebookController::Instance();
  return facebook && facebook->IsFacebookLoginReady();
}

bool StartupServices::ConnectFBwithGuest() {
  auto* facebook = FacebookController::Instance();
  return facebook && facebook->ConnectFBwithGuest();
}

void StartupServices::SetExternalUserID(const std::string& uid) {
  if (auto* notifications = NotificationManager::Instance())
    notifications->SetExternalUserID(uid);
}

}  // namespace game
