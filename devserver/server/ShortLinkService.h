#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace devserver {

class Database;

// The short-link emulator: mints "https://<domain>/<path>" links whose path is 192 random bits
// (unguessable) and resolves them to the deep link they were made for.
class ShortLinkService {
 public:
  explicit ShortLinkService(Database& db);

  // {"deepLink","domain","androidPackage"?,"socialTitle"?,"socialDescription"?,"suffix"?}
  // -> {"shortLink","warnings"}; throws std::invalid_argument for bad input.
  nlohmann::ordered_json Shorten(const nlohmann::json& request, int64_t nowMs);
  // The stored link for a short link's address (scheme, host and path; a query is ignored).
  std::optional<nlohmann::ordered_json> Resolve(const std::string& shortLink);
  void Reset();

 private:
  Database& m_db;
};

}  // namespace devserver
