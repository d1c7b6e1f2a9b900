#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace services {

struct NotificationChannel {
  std::string id;
  std::string name;
  std::string description;
  int importance = 3;
  bool showBadge = false;
  bool enableLights = false;
  bool enableVibration = false;
  bool canBypassDnd = false;
  bool operator==(const NotificationChannel&) const = default;
};

// A reminder on the scheduler. The fire time is absolute (UTC), so a daylight-saving change
// between scheduling and firing moves nothing.
struct ScheduledNotification {
  int32_t id = 0;
  std::string channelId;
  std::string title;
  std::string text;
  std::string smallIcon;
  std::string largeIcon;
  std::string intentData;
  int64_t fireTimeUtcMs = 0;
  bool operator==(const ScheduledNotification&) const = default;
};

// The notification the app was opened from.
struct OpenedNotification {
  int32_t id = 0;
  std::string intentData;
  bool operator==(const OpenedNotification&) const = default;
};

// The device's local-notification scheduler. What is scheduled is kept across runs. Main
// thread only.
class LocalNotifications {
 public:
  virtual ~LocalNotifications() = default;

  virtual void RegisterChannel(NotificationChannel channel) = 0;
  // Replaces a scheduled notification of the same id. False (logged) for an unknown channel
  // or when it cannot be kept.
  virtual bool Schedule(ScheduledNotification notification) = 0;
  // Cancels the scheduled notification of that id, also one scheduled by an earlier run.
  virtual void Cancel(int32_t id) = 0;
  // Removes the app's notifications that are shown.
  virtual void ClearDisplayed() = 0;
  virtual std::optional<OpenedNotification> LastOpenedNotification() const = 0;
  // Everything scheduled, by fire time.
  virtual std::vector<ScheduledNotification> Scheduled() const = 0;
};

}  // namespace services
