/*
 * Builds one set of clients from a single reading of the settings and makes it current, together
 * with a hook that updates the notification center in the Pump phase. The clients that take a
 * worker all get the same one, so their jobs share a thread. Install begins with Uninstall, so a
 * repeated call replaces the set instead of adding a second hook.
 */
#include "platform/services/ServiceFactory.h"

#include <optional>

#include "platform/engine/Engine.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/services/AppStoreClient.h"
#include "platform/services/DesktopNotifier.h"
#include "platform/services/IdentityClient.h"
#include "platform/services/LocalNotificationCenter.h"
#include "platform/services/PushClient.h"
#include "platform/services/RemoteConfigClient.h"
#include "platform/services/ServiceSettings.h"
#include "platform/services/ServiceWorker.h"
#include "platform/services/ShortLinkClient.h"
#include "platform/services/SocialClient.h"
#include "platform/settings/Settings.h"

namespace services {

namespace {

// Holds a value while a hook is registered, which lets Uninstall run without an earlier Install.
std::optional<engine::Engine::HookId> g_reminderHook;

}  // namespace

void ServiceFactory::Install(const settings::Settings& settings,
                             const std::filesystem::path& dataDir, engine::Engine& engine) {
  Uninstall(engine);
  const ServiceSettings config = ServiceSettings::From(settings);
  // The factory keeps no reference of its own: once the last holder lets go, the worker's
  // destructor stops and joins the thread.
  auto worker = std::make_shared<ServiceWorker>();
  engine::MainThreadQueue& main = engine.MainThread();
  const engine::Clock& clock = engine.GetClock();

  HostedServices real;
  real.identity = std::make_shared<IdentityClient>(config, dataDir, main, worker);
  real.social = std::make_shared<SocialClient>(config, dataDir, main, worker);
  real.remoteConfig = std::make_shared<RemoteConfigClient>(config, main, worker, clock);
  real.analytics = std::make_shared<AnalyticsClient>("analytics", config, dataDir, worker, clock);
  real.crashAgent = std::make_shared<CrashReportClient>(config, dataDir, worker, clock);
  real.push = std::make_shared<PushClient>(config, dataDir, main, worker);
  auto center = std::make_shared<LocalNotificationCenter>(
      dataDir, std::make_shared<NotifySendNotifier>(), clock);
  real.notifications = center;
  real.shortLinks = std::make_shared<ShortLinkClient>(config, main, worker);
  real.store = std::make_shared<AppStoreClient>(config, dataDir, main, worker);
  real.urlOpener =
      std::make_shared<DesktopUrlOpener>(settings.GetString("app.urlOpener", "xdg-open"));
  real.clipboard = std::make_shared<DesktopClipboard>();
  real.shareSheet = std::make_shared<DesktopShareSheet>(real.clipboard);
  HostedServices::SetCurrent(std::move(real));
  // The hook shares ownership of the center, so resetting the services alone would leave it alive
  // and updating; Uninstall therefore removes the hook too.
  g_reminderHook = engine.AddPhaseHook(engine::FramePhase::Pump, [center] { center->Update(); });
}

void ServiceFactory::Uninstall(engine::Engine& engine) {
  if (g_reminderHook) {
    engine.RemovePhaseHook(*g_reminderHook);
    g_reminderHook.reset();
  }
  HostedServices::Reset();
}

}  // namespace services
