#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "devserver/game/Json.h"
#include "devserver/game/SqliteDb.h"

namespace devserver::game {

struct EventPlayerState {
  int64_t eventId = 0;
  std::string uid;
  int64_t spinCount = 0;  // slot spins counted while the event ran
  int64_t freeUsed = 0;   // free plays taken
  int64_t chainStep = 0;  // wheel: the paid wheel offered next (0 = none)
  int64_t points = 0;
  bool rewardTaken = false;
  int64_t nextFreeAtMs = 0;  // scratch: when the free card can be played again
};

// Timed events ("activities") and each player's standing in them.
class EventStore {
 public:
  explicit EventStore(SqliteDb& db) : m_db(db) {}

  // Stores an event definition {id, kind, startAt, endAt, rewardStartAt, rewardEndAt, setup};
  // returns its id.
  int64_t Add(Json definition);
  std::vector<Json> All();
  std::optional<Json> Find(int64_t id);
  static bool Running(const Json& event, int64_t nowMs);
  static bool Claimable(const Json& event, int64_t nowMs);

  EventPlayerState State(int64_t eventId, const std::string& uid);
  void Save(const EventPlayerState& state);
  void CountSlotSpin(const std::string& uid, int64_t nowMs);
  // Players with points, best first.
  std::vector<std::pair<std::string, int64_t>> Ranking(int64_t eventId, int limit);
  int RankOf(int64_t eventId, const std::string& uid);

  void AddCredit(int64_t eventId, const std::string& uid, int64_t gameId, int64_t count);
  bool TakeCredit(int64_t eventId, const std::string& uid, int64_t gameId);

  void AddResult(const std::string& spinId, int64_t eventId, int64_t gameId, const std::string& uid,
                 const Json& result);
  // {eventId, gameId, result, taken} of one of the player's results.
  std::optional<Json> FindResult(const std::string& spinId, const std::string& uid);
  void MarkTaken(const std::string& spinId);
  std::vector<Json> Pending(int64_t eventId, const std::string& uid);

 private:
  SqliteDb& m_db;
};

}  // namespace devserver::game
