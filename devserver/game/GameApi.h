#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace devserver {

struct ApiRequest {
  std::string method;  // "GET", "POST", "PUT", "DELETE"
  std::string route;   // path after "/api/v1", still percent-encoded, no query: "/friend/abc%20d"
  std::multimap<std::string, std::string> query;  // decoded query parameters
  std::string body;                               // raw request body; empty when none was sent
  std::string uid;         // account id verified from the "id-token" (never taken from the body)
  std::string facebookId;  // social-network id linked to that account ("" when none), from identity
  std::string displayName;  // the account's name at the identity service, may be ""
  int64_t nowMs = 0;        // server clock in Unix ms (test controls can shift it)
};

struct ApiResponse {
  int status = 200;
  std::string body;  // JSON text ("null" allowed); "" for no body
};

// The game server's rules and state. Thread-safe: the HTTP layer calls Handle from many threads.
class GameApi {
 public:
  // dataDir: where its SQLite file lives; tablesDir: content/tables (read, never written); seed:
  // draws.
  GameApi(std::string dataDir, std::string tablesDir, uint64_t seed);
  ~GameApi();
  ApiResponse Handle(const ApiRequest& request);

  // Test controls (the HTTP engineer exposes them on the admin listener): each takes and returns
  // JSON.
  ApiResponse Admin(const std::string& action, const std::string& jsonBody, int64_t nowMs);
  // actions: "reset", "seed-players", "seed-event", "seed-mail", "player" (read one), "credit"...
  // The game engineer documents the exact JSON of each in devserver/README.md.

  // Push: the game decides when a push is due (e.g. "you were attacked"); the HTTP layer delivers
  // it. Returns and clears queued pushes as JSON array [{"uid":..., "title":..., "body":...}].
  std::string TakePendingPushes();

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace devserver
