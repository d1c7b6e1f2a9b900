#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/FirstInstance.h"
#include "platform/engine/Ref.h"
#include "src/startup/NotificationType.h"

namespace services {
struct PushMessage;
}

namespace game {

// The "Init" scene's link to the push service (registration, the player's id, a refresh of
// the player's record when a push arrives in the play scene) and to the local scheduler,
// on which reminders are planned and cancelled by kind. Main thread only.
class NotificationManager : public engine::Component {
 public:
  enum class NotificationChannel : int32_t { Default_Channel = 0 };
  static constexpr const char* kChannelId = "Default_Channel";
  static constexpr const char* kSmallIcon = "icon_0";
  static constexpr const char* kLargeIcon = "icon_1";
  // The setting holding the push service's application id.
  static constexpr const char* kPushAppIdSetting = "push.appId";

  // The one live instance (the first created wins), or nullptr.
  static NotificationManager* Instance() { return s_instance.Get(); }

  // Starts the push service, registers the channel and reports an opening from a reminder.
  void Init();
  // The player's account id, so the server side can reach this device.
  void SetExternalUserID(const std::string& id);
  // Schedules one reminder of the kind `notifyInSec` seconds from now, replacing one of the
  // same kind scheduled in this run.
  void RegisterNotification(NotificationType type, const std::string& title,
                            const std::string& text, int64_t notifyInSec);
  // Cancels the kind's reminder, also one left from an earlier run.
  void RemoveNotification(NotificationType type);
  // Reports once that the app was opened from a reminder, then clears the shown ones.
  void CheckLastClickEvent();

  // The kinds scheduled during this run, with their fire times (Unix ms, UTC).
  const std::map<NotificationType, int64_t>& RegisteredNotifications() const {
    return m_registerNotifications;
  }

 protected:
  void Awake() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationFocus(bool focused) override;

 private:
  void StartPush();
  void RegisterChannel();
  static void OnPushReceived(const services::PushMessage& message, bool inFront);

  static engine::FirstInstance<NotificationManager> s_instance;
  std::map<NotificationType, int64_t> m_registerNotifications;
  NotificationType m_lastNotificationType = NotificationType::None;
  bool m_hasFocus = true;
};

}  // namespace game
