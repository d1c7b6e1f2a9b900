#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/services/LocalNotifications.h"

namespace services {

// What the local-notification scheduler keeps in the data directory (kFileName, private): the
// channels and the scheduled reminders with their absolute fire times. Every change is written
// through at once, so a restart knows what is scheduled.
class ReminderStore {
 public:
  static constexpr const char* kFileName = "reminders.json";

  // Reads the file of the directory; a missing or unreadable one gives an empty store (logged).
  explicit ReminderStore(std::filesystem::path dataDir);

  const std::map<std::string, NotificationChannel>& Channels() const { return m_channels; }
  // By fire time, then id.
  std::vector<ScheduledNotification> Scheduled() const;

  bool PutChannel(NotificationChannel channel);
  // Replaces one of the same id.
  bool Put(ScheduledNotification notification);
  bool Remove(int32_t id);
  // Takes out everything due at `nowUtcMs` (fire time at or before it), by fire time.
  std::vector<ScheduledNotification> TakeDue(int64_t nowUtcMs);

  // The schedule as text lines, for people: id, fire time in UTC and in the local zone, title.
  static std::string Describe(const std::vector<ScheduledNotification>& scheduled);

 private:
  bool Save() const;

  std::filesystem::path m_file;
  std::map<std::string, NotificationChannel> m_channels;
  std::map<int32_t, ScheduledNotification> m_scheduled;
};

}  // namespace services
