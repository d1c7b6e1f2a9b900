#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace devserver {

class Database;

// The push emulator: devices registered to an external user id (the account's uid, bound to a
// verified ID token), a queue of messages per device, and a long-poll for the client.
class PushService {
 public:
  explicit PushService(Database& db);

  // deviceId may be "" to get a new one; an existing id is rebound to `uid`.
  std::string Register(const std::string& uid, const std::string& deviceId, int64_t nowMs);
  // Queues the message on every device of the user; returns how many devices got it.
  int Send(const std::string& externalUserId, const std::string& title, const std::string& body,
           const nlohmann::json& data, int64_t nowMs);
  // Waits up to waitMs for messages of the device (which must belong to uid), then takes them.
  // nullopt when the device is not registered to that user.
  std::optional<nlohmann::ordered_json> Poll(const std::string& uid, const std::string& deviceId,
                                             int64_t waitMs);
  nlohmann::ordered_json Status();
  void Reset();
  // Ends every waiting poll, now and later (at shutdown).
  void Shutdown();

 private:
  std::optional<nlohmann::ordered_json> TakeMessages(const std::string& uid,
                                                     const std::string& deviceId);
  void Notify();
  Database& m_db;
  std::mutex m_waitMutex;
  std::condition_variable m_arrived;
  uint64_t m_generation = 0;
  bool m_shutdown = false;
};

}  // namespace devserver
