#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace devserver {

class Database;

// The remote-configuration emulator: exactly four keys, values kept as text the way the hosted
// service hands them out (the client reads them as number, text or truth value).
class RemoteConfig {
 public:
  explicit RemoteConfig(Database& db);

  nlohmann::ordered_json Values();
  // Sets some of the four keys; throws std::invalid_argument for an unknown key or a value that
  // is not a text, number or bool.
  void Set(const nlohmann::json& values);
  void Reset();

 private:
  Database& m_db;
};

}  // namespace devserver
