/*
 * Serves a fixed set of settings as text, with values from the database laid over built-in
 * defaults. Set stores overrides, Values merges them with the defaults on each call, and Reset
 * drops them. The defaults themselves are not written to the table.
 */
#include "devserver/server/RemoteConfig.h"

#include <array>
#include <stdexcept>
#include <utility>

#include "devserver/server/Database.h"
#include "devserver/server/Statement.h"

namespace devserver {

// Also serves as the list of keys that Set accepts and fixes the order of the output. A new key
// needs an entry here and a larger array size.
static const std::array<std::pair<const char*, const char*>, 4> kDefaults = {{
    {"min_version", "0.0"},
    {"login_menu_type", "A"},
    {"tutorial_type", "A"},
    {"enable_local_message_notification", "true"},
}};

RemoteConfig::RemoteConfig(Database& db) : m_db(db) {
  auto lock = m_db.Lock();
  m_db.Exec("CREATE TABLE IF NOT EXISTS remote_config (key TEXT PRIMARY KEY, value TEXT NOT NULL)");
}

nlohmann::ordered_json RemoteConfig::Values() {
  auto lock = m_db.Lock();
  nlohmann::ordered_json values;
  for (const auto& [key, fallback] : kDefaults) {
    auto query = m_db.Prepare("SELECT value FROM remote_config WHERE key = ?");
    query.Bind(1, std::string(key));
    values[key] = query.Step() ? query.Text(0) : std::string(fallback);
  }
  return values;
}

// Gives true as "true" and 3 as "3"; null, arrays and objects throw.
static std::string AsText(const nlohmann::json& value) {
  if (value.is_string())
    return value.get<std::string>();
  if (value.is_boolean())
    return value.get<bool>() ? "true" : "false";
  if (value.is_number())
    return value.dump();
  throw std::invalid_argument("a value must be a text, number or bool");
}

static bool IsKnownKey(const std::string& key) {
  for (const auto& entry : kDefaults) {
    if (key == entry.first)
      return true;
  }
  return false;
}

// Checks all entries before writing any, so one bad key or value leaves the table unchanged.
void RemoteConfig::Set(const nlohmann::json& values) {
  if (!values.is_object())
    throw std::invalid_argument("expected an object of keys");
  for (const auto& [key, value] : values.items()) {
    if (!IsKnownKey(key))
      throw std::invalid_argument("unknown key " + key);
    // The result is dropped; the call is made only for its exception.
    AsText(value);
  }
  auto lock = m_db.Lock();
  for (const auto& [key, value] : values.items()) {
    m_db.Prepare(
            "INSERT INTO remote_config (key, value) VALUES (?, ?) "
            "ON CONFLICT(key) DO UPDATE SET value = excluded.value")
        .Bind(1, key)
        .Bind(2, AsText(value))
        .Run();
  }
}

void RemoteConfig::Reset() {
  auto lock = m_db.Lock();
  m_db.Exec("DELETE FROM remote_config");
}

}  // namespace devserver
