/*
 * Stores push devices and their queued messages in the database and lets clients wait for new
 * ones. Send writes a row per device and then calls Notify, which raises a generation counter and
 * wakes the threads waiting in Poll. The database lock guards the tables, while m_waitMutex guards
 * only the counter and the shutdown flag. Here the database lock is released before m_waitMutex is
 * taken, so neither waits on the other.
 */
#include "devserver/server/PushService.h"

#include <chrono>

#include "devserver/server/Crypto.h"
#include "devserver/server/Database.h"
#include "devserver/server/Statement.h"

namespace devserver {

PushService::PushService(Database& db) : m_db(db) {
  auto lock = m_db.Lock();
  m_db.Exec(
      "CREATE TABLE IF NOT EXISTS push_devices (device_id TEXT PRIMARY KEY, uid TEXT NOT NULL, "
      "registered_at_ms INTEGER NOT NULL);"
      "CREATE TABLE IF NOT EXISTS push_messages (id INTEGER PRIMARY KEY AUTOINCREMENT, "
      "device_id TEXT NOT NULL, title TEXT NOT NULL, body TEXT NOT NULL, data TEXT NOT NULL, "
      "sent_at_ms INTEGER NOT NULL);");
}

std::string PushService::Register(const std::string& uid, const std::string& deviceId,
                                  int64_t nowMs) {
  std::string id = deviceId.empty() ? "dev-" + Crypto::RandomHex(12) : deviceId;
  auto lock = m_db.Lock();
  // Registering a known device updates its row instead of failing on the primary key, and moves
  // the device to the given uid.
  m_db.Prepare(
          "INSERT INTO push_devices (device_id, uid, registered_at_ms) VALUES (?, ?, ?) "
          "ON CONFLICT(device_id) DO UPDATE SET uid = excluded.uid, "
          "registered_at_ms = excluded.registered_at_ms")
      .Bind(1, id)
      .Bind(2, uid)
      .Bind(3, nowMs)
      .Run();
  return id;
}

// A user with three devices gets three rows and the result 3; an unknown user gets 0, which is not
// an error.
int PushService::Send(const std::string& externalUserId, const std::string& title,
                      const std::string& body, const nlohmann::json& data, int64_t nowMs) {
  int recipients = 0;
  {
    auto lock = m_db.Lock();
    recipients = 0;
    auto devices = m_db.Prepare("SELECT device_id FROM push_devices WHERE uid = ?");
    devices.Bind(1, externalUserId);
    while (devices.Step()) {
      m_db.Prepare(
              "INSERT INTO push_messages (device_id, title, body, data, sent_at_ms) "
              "VALUES (?, ?, ?, ?, ?)")
          .Bind(1, devices.Text(0))
          .Bind(2, title)
          .Bind(3, body)
          .Bind(4, data.dump())
          .Bind(5, nowMs)
          .Run();
      ++recipients;
    }
  }
  // Called after the lock's block has ended, so woken polls can go straight to the database.
  Notify();
  return recipients;
}

// Reads and deletes under one lock, so a message sent in between cannot be deleted unread. An
// unknown device gives nullopt, an empty queue an empty array.
std::optional<nlohmann::ordered_json> PushService::TakeMessages(const std::string& uid,
                                                                const std::string& deviceId) {
  auto lock = m_db.Lock();
  auto device = m_db.Prepare("SELECT 1 FROM push_devices WHERE device_id = ? AND uid = ?");
  device.Bind(1, deviceId).Bind(2, uid);
  if (!device.Step())
    return std::nullopt;
  auto query = m_db.Prepare(
      "SELECT id, title, body, data, sent_at_ms FROM push_messages WHERE device_id = ? "
      "ORDER BY id");
  query.Bind(1, deviceId);
  auto messages = nlohmann::ordered_json::array();
  while (query.Step()) {
    // Parsing with exceptions off gives a discarded value for bad text, which is then reported as
    // an empty object.
    auto data = nlohmann::ordered_json::parse(query.Text(3), nullptr, false);
    messages.push_back({{"id", std::to_string(query.Integer(0))},
                        {"title", query.Text(1)},
                        {"body", query.Text(2)},
                        {"data", data.is_discarded() ? nlohmann::ordered_json::object() : data},
                        {"sentAt", query.Integer(4)}});
  }
  // Messages are gone once taken, so each is handed out at most once.
  m_db.Prepare("DELETE FROM push_messages WHERE device_id = ?").Bind(1, deviceId).Run();
  return messages;
}

std::optional<nlohmann::ordered_json> PushService::Poll(const std::string& uid,
                                                        const std::string& deviceId,
                                                        int64_t waitMs) {
  // The deadline is fixed once, so wake-ups meant for other devices do not lengthen the wait. The
  // steady clock ignores changes to the system time.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  while (true) {
    uint64_t generation;
    {
      std::lock_guard lock(m_waitMutex);
      // Read before the queue is checked. If it is 5 here and a Send makes it 6 just after an
      // empty look, the wait below ends at once instead of missing the message.
      generation = m_generation;
    }
    auto messages = TakeMessages(uid, deviceId);
    if (!messages || !messages->empty())
      return messages;
    std::unique_lock lock(m_waitMutex);
    // A timeout returns the empty array. A shutdown during the wait leads to one more look at the
    // queue, and the flag then ends the loop here.
    if (m_shutdown || !m_arrived.wait_until(lock, deadline, [&] {
          return m_shutdown || m_generation != generation;
        })) {
      return messages;
    }
  }
}

nlohmann::ordered_json PushService::Status() {
  auto lock = m_db.Lock();
  auto devices = nlohmann::ordered_json::array();
  // The subquery counts waiting messages, so a device without any is still listed, with 0.
  auto query = m_db.Prepare(
      "SELECT d.device_id, d.uid, d.registered_at_ms, "
      "(SELECT COUNT(*) FROM push_messages m WHERE m.device_id = d.device_id) "
      "FROM push_devices d ORDER BY d.registered_at_ms, d.device_id");
  while (query.Step()) {
    devices.push_back({{"deviceId", query.Text(0)},
                       {"externalUserId", query.Text(1)},
                       {"registeredAt", query.Integer(2)},
                       {"pending", query.Integer(3)}});
  }
  return {{"devices", devices}};
}

void PushService::Reset() {
  {
    auto lock = m_db.Lock();
    m_db.Exec("DELETE FROM push_messages; DELETE FROM push_devices;");
  }
  // Wakes waiting polls, which then find their device gone and return nullopt.
  Notify();
}

void PushService::Notify() {
  {
    // Changing the counter under the mutex keeps a poll from missing it between its test and its
    // sleep.
    std::lock_guard lock(m_waitMutex);
    ++m_generation;
  }
  m_arrived.notify_all();
}

void PushService::Shutdown() {
  {
    std::lock_guard lock(m_waitMutex);
    // The flag is not cleared again, so later polls look once and return without waiting.
    m_shutdown = true;
  }
  m_arrived.notify_all();
}

}  // namespace devserver
