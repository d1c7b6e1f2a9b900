/*
 * Registers channels and keeps notifications by id, refusing one whose channel has not been
 * registered first.
 */
#include "platform/services/FakeLocalNotifications.h"

#include <algorithm>

namespace services {

void FakeLocalNotifications::RegisterChannel(NotificationChannel channel) {
  std::string id = channel.id;
  m_channels[id] = std::move(channel);
}

bool FakeLocalNotifications::Schedule(ScheduledNotification notification) {
  if (!m_channels.contains(notification.channelId))
    return false;
  const int32_t id = notification.id;
  // Scheduling again under an id replaces the earlier entry.
  m_scheduled[id] = std::move(notification);
  return true;
}

void FakeLocalNotifications::Cancel(int32_t id) {
  // Recorded even when nothing is scheduled under the id.
  m_cancelled.push_back(id);
  m_scheduled.erase(id);
}

std::vector<ScheduledNotification> FakeLocalNotifications::Scheduled() const {
  std::vector<ScheduledNotification> all;
  for (const auto& [id, notification] : m_scheduled)
    all.push_back(notification);
  // The map yields ascending ids and the stable sort keeps that for ties: ids 7 and 3 at the same
  // time come out as 3, 7.
  std::stable_sort(all.begin(), all.end(),
                   [](const auto& a, const auto& b) { return a.fireTimeUtcMs < b.fireTimeUtcMs; });
  return all;
}

}  // namespace services
