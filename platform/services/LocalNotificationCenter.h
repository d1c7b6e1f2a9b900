#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "platform/services/LocalNotifications.h"
#include "platform/services/ReminderStore.h"

namespace engine {
class Clock;
}

namespace services {

class DesktopNotifier;
class ServiceWorker;

// The local-notification scheduler of a desktop: the schedule lives in the data directory
// (ReminderStore); Update, called every frame, shows the reminders that have come due on the
// desktop notifier (on a worker of its own, since showing runs a program) or, when nothing can
// show them, writes them to the log. The app was opened from a notification only when the app
// says so (SetOpenedFrom).
class LocalNotificationCenter final : public LocalNotifications {
 public:
  LocalNotificationCenter(std::filesystem::path dataDir, std::shared_ptr<DesktopNotifier> notifier,
                          const engine::Clock& clock);
  ~LocalNotificationCenter() override;

  void Update();
  void SetOpenedFrom(std::optional<OpenedNotification> opened) { m_opened = std::move(opened); }
  // Reminders shown during this run and not cleared.
  const std::vector<ScheduledNotification>& Displayed() const { return m_displayed; }

  void RegisterChannel(NotificationChannel channel) override;
  bool Schedule(ScheduledNotification notification) override;
  void Cancel(int32_t id) override;
  void ClearDisplayed() override;
  std::optional<OpenedNotification> LastOpenedNotification() const override { return m_opened; }
  std::vector<ScheduledNotification> Scheduled() const override { return m_store.Scheduled(); }

 private:
  ReminderStore m_store;
  std::shared_ptr<DesktopNotifier> m_notifier;
  const engine::Clock& m_clock;
  std::unique_ptr<ServiceWorker> m_showWorker;
  std::optional<OpenedNotification> m_opened;
  std::vector<ScheduledNotification> m_displayed;
};

}  // namespace services
