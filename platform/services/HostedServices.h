#pragma once

#include <memory>

#include "platform/services/AnalyticsAgent.h"
#include "platform/services/AppStore.h"
#include "platform/services/Clipboard.h"
#include "platform/services/IdentityService.h"
#include "platform/services/LocalNotifications.h"
#include "platform/services/PushService.h"
#include "platform/services/RemoteConfig.h"
#include "platform/services/ShareSheet.h"
#include "platform/services/ShortLinks.h"
#include "platform/services/SocialNetwork.h"
#include "platform/services/UrlOpener.h"

namespace engine {
class MainThreadQueue;
}

namespace services {

// The hosted services of this run. The app installs the real clients (ServiceFactory), tests
// install doubles (WithFakes) before the game's objects start; the game reaches them through
// Current(). A member may be empty only in tests that leave that service out.
struct HostedServices {
  std::shared_ptr<IdentityService> identity;
  std::shared_ptr<SocialNetwork> social;
  std::shared_ptr<RemoteConfig> remoteConfig;
  std::shared_ptr<AnalyticsAgent> analytics;
  std::shared_ptr<CrashReportAgent> crashAgent;
  std::shared_ptr<PushService> push;
  std::shared_ptr<LocalNotifications> notifications;
  std::shared_ptr<ShortLinks> shortLinks;
  std::shared_ptr<AppStore> store;
  std::shared_ptr<UrlOpener> urlOpener;
  std::shared_ptr<Clipboard> clipboard;
  std::shared_ptr<ShareSheet> shareSheet;

  static HostedServices& Current();
  static void SetCurrent(HostedServices services);
  // Drops the current services (the clients stop their workers).
  static void Reset() { SetCurrent({}); }

  // A full set of test doubles (FakeIdentity, FakeSocialNetwork, FakeRemoteConfig,
  // AnalyticsRecorder for both agents, FakePush, FakeLocalNotifications, FakeShortLinks,
  // FakeAppStore, FakeUrlOpener, FakeClipboard, FakeShareSheet) answering through `mainThread`.
  static HostedServices WithFakes(engine::MainThreadQueue& mainThread);
};

}  // namespace services
