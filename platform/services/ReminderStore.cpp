/*
 * Holds notification channels and scheduled reminders in two maps keyed by id and mirrors them in
 * one JSON file. The constructor loads the file; a change updates a map and then writes everything
 * anew through Save. Save and TakeDue both work from the sorted copy that Scheduled makes. A
 * change stays in memory even when its write fails, and the result of the put and remove calls
 * tells whether the write succeeded.
 */
#include "platform/services/ReminderStore.h"

#include <algorithm>
#include <ctime>

#include <nlohmann/json.hpp>

#include "platform/engine/Log.h"
#include "platform/services/PrivateFile.h"

namespace services {

namespace {

nlohmann::json ChannelJson(const NotificationChannel& channel) {
  return {{"id", channel.id},
          {"name", channel.name},
          {"description", channel.description},
          {"importance", channel.importance},
          {"showBadge", channel.showBadge},
          {"enableLights", channel.enableLights},
          {"enableVibration", channel.enableVibration},
          {"canBypassDnd", channel.canBypassDnd}};
}

// Missing members take the same defaults as the struct, importance 3 among them, so an entry
// lacking some fields still loads.
NotificationChannel ChannelFrom(const nlohmann::json& json) {
  NotificationChannel channel;
  channel.id = json.value("id", "");
  channel.name = json.value("name", "");
  channel.description = json.value("description", "");
  channel.importance = json.value("importance", 3);
  channel.showBadge = json.value("showBadge", false);
  channel.enableLights = json.value("enableLights", false);
  channel.enableVibration = json.value("enableVibration", false);
  channel.canBypassDnd = json.value("canBypassDnd", false);
  return channel;
}

nlohmann::json NotificationJson(const ScheduledNotification& n) {
  return {{"id", n.id},
          {"channelId", n.channelId},
          {"title", n.title},
          {"text", n.text},
          {"smallIcon", n.smallIcon},
          {"largeIcon", n.largeIcon},
          {"intentData", n.intentData},
          {"fireTimeUtcMs", n.fireTimeUtcMs}};
}

// The id and the fire time are required: at throws when one is missing, and the constructor then
// drops everything it has loaded. The other members fall back to empty text.
ScheduledNotification NotificationFrom(const nlohmann::json& json) {
  ScheduledNotification n;
  n.id = json.at("id").get<int32_t>();
  n.channelId = json.value("channelId", "");
  n.title = json.value("title", "");
  n.text = json.value("text", "");
  n.smallIcon = json.value("smallIcon", "");
  n.largeIcon = json.value("largeIcon", "");
  n.intentData = json.value("intentData", "");
  n.fireTimeUtcMs = json.at("fireTimeUtcMs").get<int64_t>();
  return n;
}

// Works in whole seconds: 1999 ms formats as 1970-01-01T00:00:01Z in UTC. The local form ends with
// the zone's name instead of Z.
std::string FormatTime(int64_t utcMs, bool local) {
  const std::time_t seconds = static_cast<std::time_t>(utcMs / 1000);
  std::tm parts{};
  if (local)
    ::localtime_r(&seconds, &parts);
  else
    ::gmtime_r(&seconds, &parts);
  char text[64];
  std::strftime(text, sizeof text, local ? "%Y-%m-%d %H:%M:%S %Z" : "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

}  // namespace

ReminderStore::ReminderStore(std::filesystem::path dataDir) : m_file(dataDir / kFileName) {
  std::optional<std::string> text = PrivateFile::Read(m_file);
  if (!text)
    return;
  try {
    const nlohmann::json stored = nlohmann::json::parse(*text);
    for (const auto& channel : stored.at("channels"))
      m_channels[channel.at("id").get<std::string>()] = ChannelFrom(channel);
    for (const auto& item : stored.at("scheduled")) {
      ScheduledNotification n = NotificationFrom(item);
      // If an id occurs twice, the later item wins.
      m_scheduled[n.id] = std::move(n);
    }
  } catch (const nlohmann::json::exception& error) {
    engine::Log::Warning(std::string("the reminder schedule is unreadable and starts empty: ") +
                         error.what());
    // The exception can come after some items were stored; clearing both maps avoids starting with
    // half a schedule.
    m_channels.clear();
    m_scheduled.clear();
  }
}

std::vector<ScheduledNotification> ReminderStore::Scheduled() const {
  std::vector<ScheduledNotification> all;
  for (const auto& [id, n] : m_scheduled)
    all.push_back(n);
  // A stable sort leaves reminders with equal fire times in the map's order.
  std::stable_sort(all.begin(), all.end(),
                   [](const auto& a, const auto& b) { return a.fireTimeUtcMs < b.fireTimeUtcMs; });
  return all;
}

bool ReminderStore::Save() const {
  nlohmann::json stored = {{"channels", nlohmann::json::array()},
                           {"scheduled", nlohmann::json::array()}};
  for (const auto& [id, channel] : m_channels)
    stored["channels"].push_back(ChannelJson(channel));
  for (const ScheduledNotification& n : Scheduled())
    stored["scheduled"].push_back(NotificationJson(n));
  return PrivateFile::Write(m_file, stored.dump(2) + "\n");
}

bool ReminderStore::PutChannel(NotificationChannel channel) {
  std::string id = channel.id;
  m_channels[id] = std::move(channel);
  return Save();
}

bool ReminderStore::Put(ScheduledNotification notification) {
  const int32_t id = notification.id;
  m_scheduled[id] = std::move(notification);
  return Save();
}

bool ReminderStore::Remove(int32_t id) {
  // An unknown id counts as success and writes nothing.
  if (m_scheduled.erase(id) == 0)
    return true;
  return Save();
}

// Removes and returns the reminders whose time has come, earliest first, including those missed
// while the app was not running. At 5000, fire times 4000 and 5000 are taken and 6000 stays.
std::vector<ScheduledNotification> ReminderStore::TakeDue(int64_t nowUtcMs) {
  std::vector<ScheduledNotification> due;
  for (const ScheduledNotification& n : Scheduled()) {
    if (n.fireTimeUtcMs <= nowUtcMs)
      due.push_back(n);
  }
  // Returning here spares a file write on each frame with nothing due.
  if (due.empty())
    return due;
  for (const ScheduledNotification& n : due)
    m_scheduled.erase(n.id);
  // Saved before the reminders are handed over, so that a written removal keeps the next run from
  // showing them again.
  Save();
  return due;
}

// Gives one line for each reminder, in the order passed in: id, intent data, UTC time, local time
// in brackets and title.
std::string ReminderStore::Describe(const std::vector<ScheduledNotification>& scheduled) {
  if (scheduled.empty())
    return "no reminders scheduled\n";
  std::string text;
  for (const ScheduledNotification& n : scheduled) {
    text += std::to_string(n.id) + "  " + n.intentData + "  " + FormatTime(n.fireTimeUtcMs, false) +
            "  (" + FormatTime(n.fireTimeUtcMs, true) + ")  " + n.title + "\n";
  }
  return text;
}

}  // namespace services
