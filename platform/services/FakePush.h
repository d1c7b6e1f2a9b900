/*
 * Declares the push double: the app starts it, asks for permission and sets its user, while the
 * test steers the answers and reads back the state. Start and UpdateIdToken act at once; the two
 * calls with a completion go through the script and change their results later.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/services/FakeScript.h"
#include "platform/services/PushService.h"

namespace services {

// A scriptable push service: registration and permission are recorded; Deliver hands a message
// to the handler through the main-thread queue, as a received push would.
class FakePush final : public PushService {
 public:
  enum class Call { RequestPermission, SetExternalUserId };

  explicit FakePush(engine::MainThreadQueue& mainThread);
  ~FakePush() override;

  FakeScript<Call>& Script() { return m_script; }
  // Read when the answer runs, so a change made while a request is held still counts.
  void SetPermissionAnswer(bool granted) { m_permissionAnswer = granted; }
  void Deliver(PushMessage message);

  bool Started() const { return m_started.has_value(); }
  const std::optional<PushStartOptions>& StartOptions() const { return m_started; }
  const std::string& ExternalUserId() const { return m_externalUserId; }
  const std::string& IdToken() const { return m_idToken; }

  void Start(PushStartOptions options, MessageHandler onReceived) override;
  void RequestPermission(Completion<bool> done) override;
  bool PermissionRequested() const override { return m_permissionRequested; }
  void SetExternalUserId(std::string externalUserId, std::string idToken,
                         Completion<Nothing> done) override;
  // Bypasses the script. A SetExternalUserId answer still waiting overwrites this token when it
  // runs.
  void UpdateIdToken(std::string idToken) override { m_idToken = std::move(idToken); }

 private:
  engine::MainThreadQueue& m_mainThread;
  FakeScript<Call> m_script;
  // Queued work captures this object and is bound to this lifetime, so it does nothing once the
  // double is gone.
  engine::Lifetime m_lifetime;
  // Empty until Start, which makes it the started flag too.
  std::optional<PushStartOptions> m_started;
  MessageHandler m_handler;
  std::string m_externalUserId;
  std::string m_idToken;
  bool m_permissionRequested = false;
  bool m_permissionAnswer = true;
};

}  // namespace services
