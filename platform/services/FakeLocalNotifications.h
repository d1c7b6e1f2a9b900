/*
 * Records channels, schedules and cancellations in plain containers that a test reads back. No
 * clock runs here, so a scheduled notification stays listed past its fire time until it is
 * cancelled or replaced. Every call takes effect at once, without a queue.
 */
#pragma once

#include <map>
#include <optional>
#include <vector>

#include "platform/services/LocalNotifications.h"

namespace services {

// An in-memory scheduler for tests; the opened notification is set by the test.
class FakeLocalNotifications final : public LocalNotifications {
 public:
  void SetLastOpened(std::optional<OpenedNotification> opened) { m_lastOpened = std::move(opened); }
  const std::map<std::string, NotificationChannel>& Channels() const { return m_channels; }
  int ClearDisplayedCount() const { return m_clearDisplayedCount; }
  const std::vector<int32_t>& Cancelled() const { return m_cancelled; }

  void RegisterChannel(NotificationChannel channel) override;
  bool Schedule(ScheduledNotification notification) override;
  void Cancel(int32_t id) override;
  // Only counts the call; scheduled entries stay as they are.
  void ClearDisplayed() override { ++m_clearDisplayedCount; }
  std::optional<OpenedNotification> LastOpenedNotification() const override { return m_lastOpened; }
  std::vector<ScheduledNotification> Scheduled() const override;

 private:
  std::map<std::string, NotificationChannel> m_channels;
  std::map<int32_t, ScheduledNotification> m_scheduled;
  std::optional<OpenedNotification> m_lastOpened;
  // Ids in call order, repeats included.
  std::vector<int32_t> m_cancelled;
  int m_clearDisplayedCount = 0;
};

}  // namespace services
