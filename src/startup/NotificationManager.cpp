/*
 * Connects the game to the push service and the local reminder scheduler, both taken from
 * HostedServices and checked for null before use, since a run may lack either. Init starts push,
 * registers the reminder channel, then looks for a reminder that opened the app; that last check
 * is repeated on each resume. Focus changes feed m_hasFocus, which helps decide whether an
 * arriving push leads to a fresh read of the player's record. Reminders are keyed by kind, whose
 * numeric value is also the scheduler id.
 */
#include "src/startup/NotificationManager.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/services/HostedServices.h"
#include "platform/settings/Settings.h"
#include "src/framework/GameCore.h"
#include "src/network/NetworkModule.h"
#include "src/network/PlayerDataController.h"
#include "src/startup/FirebaseManager.h"
#include "src/startup/GameManager.h"

namespace game {

namespace {

services::LocalNotifications* Scheduler() {
  return services::HostedServices::Current().notifications.get();
}

}  // namespace

engine::FirstInstance<NotificationManager> NotificationManager::s_instance;

void NotificationManager::Awake() {
  if (!s_instance.Claim(*this))
    return;
}

void NotificationManager::OnDestroy() {
  s_instance.Release(*this);
}

void NotificationManager::OnApplicationPause(bool paused) {
  if (!paused)
    CheckLastClickEvent();
}

void NotificationManager::OnApplicationFocus(bool focused) {
  m_hasFocus = focused;
}

void NotificationManager::Init() {
  StartPush();
  RegisterChannel();
  CheckLastClickEvent();
}

void NotificationManager::StartPush() {
  services::PushService* push = services::HostedServices::Current().push.get();
  if (push == nullptr) {
    engine::Log::Warning("[NotificationManager] no push service in this run");
    return;
  }
  services::PushStartOptions options;
  options.appId = settings::Settings::Current().GetString(kPushAppIdSetting);
  options.verboseLogging = true;
  options.showInForeground = true;
  // The push callback may run after this component is gone, so it holds a Ref and tests it before
  // reading m_hasFocus. Without the component or the engine, inFront is false and the push is
  // ignored.
  engine::Ref<NotificationManager> self(this);
  push->Start(std::move(options), [self](const services::PushMessage& message) {
    const engine::Engine* engine = engine::Engine::TryCurrent();
    const bool inFront =
        self && self->m_hasFocus && engine != nullptr && !engine->IsApplicationPaused();
    OnPushReceived(message, inFront);
  });
  push->RequestPermission([](services::Outcome<bool>) {});  // the answer changes nothing
}

// The push's content is never trusted: it only prompts a read of the player's own record.
void NotificationManager::OnPushReceived(const services::PushMessage&, bool inFront) {
  const GameManager* game = GameManager::Instance();
  NetworkModule* network = GameCore::Network();
  // A push that arrives outside play or with the app in the background is dropped, not queued for
  // later.
  if (!inFront || game == nullptr || !game->InGame || network == nullptr)
    return;
  network->RequestPlayerData([](std::optional<PlayerSchema> record, NetworkErrorMessage message) {
    // A failed read, or a success without a record, leaves the player's data as it was.
    if (message == NetworkErrorMessage::Success && record)
      PlayerDataController::SetNotificationReceivedData(*record);
  });
}

void NotificationManager::RegisterChannel() {
  services::LocalNotifications* scheduler = Scheduler();
  if (scheduler == nullptr)
    return;
  services::NotificationChannel channel;
  // RegisterNotification puts the same constant in channelId, which is what ties its reminders to
  // this channel.
  channel.id = kChannelId;
  channel.name = kChannelId;
  channel.description = "General Notification";
  channel.importance = 3;
  scheduler->RegisterChannel(std::move(channel));
}

void NotificationManager::SetExternalUserID(const std::string& id) {
  services::PushService* push = services::HostedServices::Current().push.get();
  const FirebaseManager* firebase = FirebaseManager::Instance();
  if (push == nullptr)
    return;
  // The service binds the id only to the account of a verified token.
  if (firebase == nullptr || !firebase->TokenID()) {
    // The id is not kept for a later try, so the caller has to call again once a token exists.
    engine::Log::Warning("[NotificationManager] no ID token yet: the push user id is not set");
    return;
  }
  push->SetExternalUserId(id, *firebase->TokenID(), [](services::Outcome<services::Nothing> done) {
    if (done.IsFaulted())
      engine::Log::Warning("[NotificationManager] the push user id was refused: " +
                           done.Error().code);
  });
}

void NotificationManager::RegisterNotification(NotificationType type, const std::string& title,
                                               const std::string& text, int64_t notifyInSec) {
  services::LocalNotifications* scheduler = Scheduler();
  if (scheduler == nullptr)
    return;
  const int32_t id = static_cast<int32_t>(type);
  // A kind already scheduled in this run is cancelled first, because its replacement carries the
  // same id.
  if (m_registerNotifications.contains(type))
    scheduler->Cancel(id);
  // An absolute instant: a daylight-saving change before it fires moves nothing.
  const int64_t fireTimeUtcMs =
      engine::Engine::Current().GetClock().UtcNowMs() + notifyInSec * 1000;
  services::ScheduledNotification notification;
  notification.id = id;
  notification.channelId = kChannelId;
  notification.title = title;
  notification.text = text;
  notification.smallIcon = kSmallIcon;
  notification.largeIcon = kLargeIcon;
  notification.intentData = NameOf(type);
  // The delay comes in seconds and the clock counts milliseconds: a notifyInSec of 90 gives now
  // plus 90000.
  notification.fireTimeUtcMs = fireTimeUtcMs;
  scheduler->Schedule(std::move(notification));
  m_registerNotifications[type] = fireTimeUtcMs;
}

void NotificationManager::RemoveNotification(NotificationType type) {
  // The cancel does not consult the map, which starts empty in each run and so cannot know of
  // older reminders.
  if (services::LocalNotifications* scheduler = Scheduler())
    scheduler->Cancel(static_cast<int32_t>(type));
  m_registerNotifications.erase(type);
}

void NotificationManager::CheckLastClickEvent() {
  services::LocalNotifications* scheduler = Scheduler();
  if (scheduler == nullptr)
    return;
  const std::optional<services::OpenedNotification> opened = scheduler->LastOpenedNotification();
  // Init and every resume ask the same question, so the last reported kind is remembered and a
  // repeat is skipped: id 10 after 10 returns here, 12 after 10 is logged. The remembered kind
  // starts as None, so id 0 counts as a repeat at first.
  if (!opened || opened->id == static_cast<int32_t>(m_lastNotificationType))
    return;
  const auto type = static_cast<NotificationType>(opened->id);
  FirebaseManager::LogEventWithID("local_push", "NotificationType", NameOf(type));
  scheduler->ClearDisplayed();
  m_lastNotificationType = type;
}

}  // namespace game
