/*
 * Moves a desktop's reminders from a persistent store to the screen. Schedule and Cancel change
 * the store, which writes itself to disk; Update compares it with the clock, takes out what has
 * come due, notes it as displayed and hands it to a worker that shows or logs it. A channel must
 * be registered before a reminder can name it.
 */
#include "platform/services/LocalNotificationCenter.h"

#include "platform/engine/Clock.h"
#include "platform/engine/Log.h"
#include "platform/services/DesktopNotifier.h"
#include "platform/services/ServiceWorker.h"

namespace services {

LocalNotificationCenter::LocalNotificationCenter(std::filesystem::path dataDir,
                                                 std::shared_ptr<DesktopNotifier> notifier,
                                                 const engine::Clock& clock)
    : m_store(std::move(dataDir)),
      m_notifier(std::move(notifier)),
      m_clock(clock),
      m_showWorker(std::make_unique<ServiceWorker>()) {}

// Defaulted here because the header only forward-declares ServiceWorker, and destroying the
// unique_ptr needs the complete type.
LocalNotificationCenter::~LocalNotificationCenter() = default;

void LocalNotificationCenter::RegisterChannel(NotificationChannel channel) {
  if (!m_store.PutChannel(std::move(channel)))
    engine::Log::Warning("notifications: the channel is not kept for the next run");
}

bool LocalNotificationCenter::Schedule(ScheduledNotification notification) {
  if (!m_store.Channels().contains(notification.channelId)) {
    engine::Log::Warning("notifications: no channel \"" + notification.channelId + "\"; reminder " +
                         std::to_string(notification.id) + " is not scheduled");
    return false;
  }
  if (!m_store.Put(std::move(notification))) {
    engine::Log::Warning("notifications: the schedule could not be written");
    return false;
  }
  return true;
}

void LocalNotificationCenter::Cancel(int32_t id) {
  if (!m_store.Remove(id))
    engine::Log::Warning("notifications: the schedule could not be written");
}

void LocalNotificationCenter::ClearDisplayed() {
  m_displayed.clear();
}

void LocalNotificationCenter::Update() {
  // TakeDue has already removed these from the schedule, so the next frame does not show them
  // again.
  for (ScheduledNotification& due : m_store.TakeDue(m_clock.UtcNowMs())) {
    m_displayed.push_back(due);
    // The task owns copies of the notifier pointer and the reminder, so it reads no member from
    // the worker.
    m_showWorker->Run([notifier = m_notifier, due](net::Transport&) {
      if (!notifier || !notifier->Show(due.title, due.text))
        engine::Log::Info("reminder " + std::to_string(due.id) + " (" + due.intentData +
                          "): " + due.title + " - " + due.text);
    });
  }
}

}  // namespace services
