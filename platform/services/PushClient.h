#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/services/AnswerPoster.h"
#include "platform/services/PushService.h"
#include "platform/services/ServiceSettings.h"

namespace services {

class ServiceWorker;

// Push notifications from the devserver's push emulator. The device is registered to the account
// of a verified ID token; then a long poll on the service worker fetches the messages and posts
// each to the handler on the main thread. The device id and the permission request are kept in
// kStateFileName of the data directory.
class PushClient final : public PushService {
 public:
  static constexpr const char* kStateFileName = "push-state.json";
  static constexpr int64_t kPollWaitMs = 25000;

  PushClient(ServiceSettings settings, std::filesystem::path dataDir,
             engine::MainThreadQueue& mainThread, std::shared_ptr<ServiceWorker> worker);
  ~PushClient() override;

  void Start(PushStartOptions options, MessageHandler onReceived) override;
  void RequestPermission(Completion<bool> done) override;
  bool PermissionRequested() const override { return m_permissionRequested; }
  void SetExternalUserId(std::string externalUserId, std::string idToken,
                         Completion<Nothing> done) override;
  void UpdateIdToken(std::string idToken) override;

 private:
  struct Poller;
  void SaveState() const;
  void Deliver(const PushMessage& message);

  engine::Lifetime m_lifetime;
  AnswerPoster m_poster;
  ServiceSettings m_settings;
  std::filesystem::path m_stateFile;
  std::shared_ptr<ServiceWorker> m_worker;
  std::shared_ptr<Poller> m_poller;
  MessageHandler m_handler;
  std::optional<PushStartOptions> m_options;
  std::string m_deviceId;
  bool m_permissionRequested = false;
};

}  // namespace services
