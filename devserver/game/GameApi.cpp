/*
 * Runs every request, admin action and the first seeding through one path: Transaction takes the
 * lock, opens a database transaction, calls the body and turns its outcome into a status and JSON
 * text. Pushes raised on the way are queued after the commit and wait for TakePendingPushes.
 */
#include "devserver/game/GameApi.h"

#include <chrono>
#include <filesystem>
#include <mutex>
#include <vector>

#include "devserver/game/AdminActions.h"
#include "devserver/game/ApiError.h"
#include "devserver/game/GameConfig.h"
#include "devserver/game/GameContext.h"
#include "devserver/game/GameRoutes.h"
#include "devserver/game/GameTables.h"
#include "devserver/game/Json.h"
#include "devserver/game/ReceiptVerifier.h"
#include "devserver/game/RequestView.h"
#include "devserver/game/Rng.h"
#include "devserver/game/SqliteDb.h"

namespace devserver {

using game::ApiError;
using game::Json;

// Members are built in the order they are declared, so verifier must stay above routes, which
// receives it. The comma expression creates the data directory before SQLite opens its file there.
struct GameApi::Impl {
  Impl(const std::string& dataDir, const std::string& tablesDir, uint64_t seed)
      : tables(tablesDir),
        config(dataDir),
        db((std::filesystem::create_directories(dataDir), dataDir + "/game.sqlite")),
        verifier(dataDir),
        rng(seed),
        routes(verifier) {}

  // Runs one request in its own transaction; pushes are kept only when it commits.
  template <typename Body>
  ApiResponse Transaction(const std::string& uid, int64_t nowMs, const ApiRequest* request,
                          Body body) {
    // Held for the whole request, so bodies run one at a time and share db, rng and pendingPushes
    // without further locking. A body must not call back into GameApi, as this mutex isn't
    // recursive.
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<Json> pushes;
    // IMMEDIATE takes SQLite's write lock at the start, not at the first write halfway through the
    // body.
    db.Exec("BEGIN IMMEDIATE");
    try {
      game::GameContext ctx(db, tables, config, rng, pushes, uid, nowMs);
      if (request)
        ctx.SetIdentity(request->facebookId, request->displayName);
      // An empty optional means no route matched and gives 404. A JSON null is a real reply and
      // commits.
      std::optional<Json> reply = body(ctx);
      if (!reply) {
        db.Exec("ROLLBACK");
        return {404, R"({"message":"no such route"})"};
      }
      db.Exec("COMMIT");
      for (auto& p : pushes)
        pendingPushes.push_back(std::move(p));
      return {200, reply->dump()};
    } catch (const ApiError& e) {
      db.Exec("ROLLBACK");
      return {e.Status(), Json{{"message", e.what()}}.dump()};
    } catch (const nlohmann::json::exception& e) {
      // Covers missing fields and wrong types met anywhere in the body. This handler must come
      // before the std::exception one, its base class, or these errors would turn into 500.
      db.Exec("ROLLBACK");
      return {400, Json{{"message", std::string("bad request: ") + e.what()}}.dump()};
    } catch (const std::exception& e) {
      db.Exec("ROLLBACK");
      return {500, Json{{"message", e.what()}}.dump()};
    }
  }

  std::mutex mutex;
  game::GameTables tables;
  game::GameConfig config;
  game::SqliteDb db;
  game::ReceiptVerifier verifier;
  game::Rng rng;
  game::GameRoutes routes;
  std::vector<Json> pendingPushes;
};

GameApi::GameApi(std::string dataDir, std::string tablesDir, uint64_t seed)
    : m_impl(std::make_unique<Impl>(dataDir, tablesDir, seed)) {
  // A fresh data dir gets computer players and the two default events.
  const auto wallClock = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
  // No request exists yet, so the wall clock stands in for nowMs, with an empty uid and no
  // identity.
  m_impl->Transaction("", wallClock, nullptr, [](game::GameContext& ctx) -> std::optional<Json> {
    game::AdminActions::SeedDefaultsOnce(ctx);
    // Some value has to be returned, because nullopt would roll the seeding back.
    return Json::object();
  });
}

// Defined here because unique_ptr needs the complete Impl to destroy it.
GameApi::~GameApi() = default;

ApiResponse GameApi::Handle(const ApiRequest& request) {
  if (request.uid.empty())
    return {401, R"({"message":"no account"})"};
  return m_impl->Transaction(request.uid, request.nowMs, &request, [&](game::GameContext& ctx) {
    const game::RequestView view(request.method, request.route, request.query, request.body);
    return m_impl->routes.Handle(ctx, view);
  });
}

ApiResponse GameApi::Admin(const std::string& action, const std::string& jsonBody, int64_t nowMs) {
  return m_impl->Transaction("", nowMs, nullptr, [&](game::GameContext& ctx) {
    return game::AdminActions(m_impl->verifier).Run(ctx, action, jsonBody);
  });
}

std::string GameApi::TakePendingPushes() {
  std::lock_guard<std::mutex> lock(m_impl->mutex);
  // Starts as an explicit array so that an empty queue gives "[]" and not "null".
  Json out = Json::array();
  for (auto& p : m_impl->pendingPushes)
    out.push_back(std::move(p));
  m_impl->pendingPushes.clear();
  return out.dump();
}

}  // namespace devserver
