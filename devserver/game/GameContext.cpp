/*
 * Carries one request's shared state and applies rewards to players. Self and Other hand out
 * copies of the player with energy recovered to the same m_nowMs, so all steps of a request see
 * one clock. Grant changes such a copy, yet writes counter items straight to the store, so the
 * caller must save the player afterwards within the same transaction.
 */
#include "devserver/game/GameContext.h"

#include <algorithm>
#include <map>

#include "devserver/game/ApiError.h"
#include "devserver/game/SaturatingMath.h"

namespace devserver::game {

GameContext::GameContext(SqliteDb& db, const GameTables& tables, const GameConfig& config, Rng& rng,
                         std::vector<Json>& pushes, std::string uid, int64_t nowMs)
    : m_db(db),
      m_tables(tables),
      m_config(config),
      m_rng(rng),
      m_pushes(pushes),
      m_players(db),
      m_city(tables),
      m_energy(config),
      m_uid(std::move(uid)),
      m_nowMs(nowMs) {}

Player GameContext::Self() {
  auto player = m_players.Find(m_uid);
  if (!player)
    throw ApiError(404, "no player for this account");
  // Only this copy is recovered; the stored row keeps its old energy until a caller saves the
  // player.
  m_energy.Recover(*player, m_nowMs);
  return *player;
}

Player GameContext::Other(const std::string& uid) {
  auto player = m_players.Find(uid);
  if (!player)
    throw ApiError(404, "no such player");
  m_energy.Recover(*player, m_nowMs);
  return *player;
}

Json GameContext::ItemsOf(const Json& rewards) const {
  Json items = Json::array();
  for (const auto& r : rewards)
    items.push_back(m_config.Item(r.at("id").get<int>(), r.at("amount").get<int64_t>()));
  return items;
}

ItemGrant GameContext::Grant(Player& player, const Json& rewards) {
  ItemGrant grant;
  grant.exchangedItems = ItemsOf(rewards);
  const int64_t maxShields = m_config["maxShields"].get<int64_t>();
  // Keyed by id, so repeated rewards merge into one entry holding the final balance. With 100
  // coins, rewards of 50 and 30 give two exchangedItems but a single changeItems entry of 180.
  std::map<int, int64_t> changed;
  for (const auto& r : rewards) {
    const int id = r.at("id").get<int>();
    const int64_t amount = r.at("amount").get<int64_t>();
    switch (id) {
      case 1:
        // A negative amount larger than the balance stops at zero: 20 coins and -50 leave 0.
        changed[id] = player.coins =
            std::max<int64_t>(0, SaturatingMath::Add(player.coins, amount));
        break;
      case 2:
        changed[id] = player.energy =
            std::max<int64_t>(0, SaturatingMath::Add(player.energy, amount));
        break;
      case 3:
        // Shields above the cap are dropped: 2 held, 4 granted and a cap of 3 leave 3, while
        // exchangedItems still shows 4.
        changed[id] = player.shields =
            std::clamp<int64_t>(SaturatingMath::Add(player.shields, amount), 0, maxShields);
        break;
      default:
        // Other ids have no field in Player, so the total is read back from the store for the
        // reply.
        m_players.AddCounter(player.uid, id, amount);
        changed[id] = m_players.Counter(player.uid, id);
        break;
    }
  }
  for (const auto& [id, amount] : changed)
    grant.changeItems.push_back({{"id", id}, {"amount", amount}});
  return grant;
}

void GameContext::Push(const std::string& uid, const std::string& title, const std::string& body) {
  m_pushes.push_back({{"uid", uid}, {"title", title}, {"body", body}});
}

}  // namespace devserver::game
