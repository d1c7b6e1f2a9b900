#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/services/Completion.h"

namespace services {

struct PushMessage {
  std::string id;
  std::string title;
  std::string body;
  std::string data;  // JSON text of the message's data, "{}" when none
  int64_t sentAtMs = 0;
  bool operator==(const PushMessage&) const = default;
};

struct PushStartOptions {
  std::string appId;
  bool verboseLogging = true;
  // Pushes received while the app is in front are also shown as a system notification.
  bool showInForeground = true;
};

// The push-notification service. Delivery starts once an external user id is registered; each
// message reaches the handler on the main thread. Main thread only.
class PushService {
 public:
  using MessageHandler = std::function<void(const PushMessage&)>;

  virtual ~PushService() = default;

  virtual void Start(PushStartOptions options, MessageHandler onReceived) = 0;
  // The answer is recorded; the service asks nothing by itself.
  virtual void RequestPermission(Completion<bool> done) = 0;
  virtual bool PermissionRequested() const = 0;
  // Binds this device to the account of the verified ID token; the id must be that account's.
  virtual void SetExternalUserId(std::string externalUserId, std::string idToken,
                                 Completion<Nothing> done) = 0;
  // A fresher ID token for the delivery that is running.
  virtual void UpdateIdToken(std::string idToken) = 0;
};

}  // namespace services
