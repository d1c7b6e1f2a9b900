/*
 * Keeps timed events, player standings, play credits and stored results in SQLite, with event
 * definitions and results held as JSON text. A standing follows a read, change and write cycle:
 * State hands out a copy, the caller edits it, and Save writes the whole row back. Credits are
 * changed by single SQL statements instead. No method here opens a transaction, so a sequence of
 * calls is only atomic if the caller wraps it in one, as GameApi does for each request.
 */
#include "devserver/game/EventStore.h"

namespace devserver::game {

// A missing, zero or negative id asks for the next free one: with ids 1, 2 and 7 stored, the new
// event gets 8, and an empty table gives 1. A positive id is kept and replaces the event already
// stored under it.
int64_t EventStore::Add(Json def) {
  int64_t id = def.value("id", int64_t{0});
  if (id <= 0) {
    auto stmt = m_db.Prepare("SELECT COALESCE(MAX(id), 0) + 1 FROM events");
    id = stmt.Step() ? stmt.Int(0) : 1;
    // The id must be in the JSON before it is dumped, since CountSlotSpin reads it from the
    // definition and not from the id column.
    def["id"] = id;
  }
  auto stmt = m_db.Prepare("INSERT OR REPLACE INTO events (id, definition) VALUES (?, ?)");
  stmt.Bind(1, id).Bind(2, def.dump()).Run();
  return id;
}

std::vector<Json> EventStore::All() {
  auto stmt = m_db.Prepare("SELECT definition FROM events ORDER BY id");
  std::vector<Json> out;
  while (stmt.Step())
    out.push_back(Json::parse(stmt.Text(0)));
  return out;
}

std::optional<Json> EventStore::Find(int64_t id) {
  auto stmt = m_db.Prepare("SELECT definition FROM events WHERE id = ?");
  stmt.Bind(1, id);
  if (!stmt.Step())
    return std::nullopt;
  return Json::parse(stmt.Text(0));
}

// The window is half open: with startAt 1000 and endAt 2000, an event runs at 1000 and 1999 but
// not at 2000. A definition lacking either field makes at() throw.
bool EventStore::Running(const Json& e, int64_t now) {
  return e.at("startAt").get<int64_t>() <= now && now < e.at("endAt").get<int64_t>();
}

// Looks only at the reward window, so whether claiming overlaps the run depends on the times in
// the definition.
bool EventStore::Claimable(const Json& e, int64_t now) {
  return e.at("rewardStartAt").get<int64_t>() <= now && now < e.at("rewardEndAt").get<int64_t>();
}

// A player without a row gets the struct's defaults with eventId and uid filled in, so the result
// can go straight to Save. Reading inserts nothing.
EventPlayerState EventStore::State(int64_t eventId, const std::string& uid) {
  auto stmt = m_db.Prepare(
      "SELECT spin_count, free_used, chain_step, points, reward_taken, next_free_at FROM "
      "event_players "
      "WHERE event_id = ? AND uid = ?");
  stmt.Bind(1, eventId).Bind(2, uid);
  EventPlayerState s;
  s.eventId = eventId;
  s.uid = uid;
  // The Int indexes follow the column order of the SELECT, so both must change together.
  if (stmt.Step()) {
    s.spinCount = stmt.Int(0);
    s.freeUsed = stmt.Int(1);
    s.chainStep = stmt.Int(2);
    s.points = stmt.Int(3);
    s.rewardTaken = stmt.Int(4) != 0;
    s.nextFreeAtMs = stmt.Int(5);
  }
  return s;
}

// Writes every field, so saving an old copy undoes whatever was saved since it was read.
void EventStore::Save(const EventPlayerState& s) {
  auto stmt = m_db.Prepare(
      "INSERT OR REPLACE INTO event_players (event_id, uid, spin_count, free_used, chain_step, "
      "points, "
      "reward_taken, next_free_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
  stmt.Bind(1, s.eventId)
      .Bind(2, s.uid)
      .Bind(3, s.spinCount)
      .Bind(4, s.freeUsed)
      .Bind(5, s.chainStep);
  stmt.Bind(6, s.points).Bind(7, s.rewardTaken).Bind(8, s.nextFreeAtMs).Run();
}

void EventStore::CountSlotSpin(const std::string& uid, int64_t nowMs) {
  for (const auto& e : All()) {
    // The kind is tested first, so the times of other kinds of event are not read here.
    if (e.value("kind", "") != "wheel" || !Running(e, nowMs))
      continue;
    EventPlayerState s = State(e.at("id").get<int64_t>(), uid);
    s.spinCount += 1;
    Save(s);
  }
}

// Ties are ordered by uid to keep the list stable between calls. RankOf repeats this rule, and the
// two must stay in step.
std::vector<std::pair<std::string, int64_t>> EventStore::Ranking(int64_t eventId, int limit) {
  auto stmt = m_db.Prepare(
      "SELECT uid, points FROM event_players WHERE event_id = ? AND points > 0 ORDER BY points "
      "DESC, uid LIMIT ?");
  stmt.Bind(1, eventId).Bind(2, limit);
  std::vector<std::pair<std::string, int64_t>> out;
  while (stmt.Step())
    out.emplace_back(stmt.Text(0), stmt.Int(1));
  return out;
}

// The rank is one more than the number of players ahead, and 0 means unranked. With a and b on 5
// points and c on 3, b has only a ahead and ranks 2, while c ranks 3.
int EventStore::RankOf(int64_t eventId, const std::string& uid) {
  const EventPlayerState mine = State(eventId, uid);
  if (mine.points <= 0)
    return 0;
  auto stmt = m_db.Prepare(
      "SELECT COUNT(*) FROM event_players WHERE event_id = ? AND (points > ? OR (points = ? AND "
      "uid < ?))");
  stmt.Bind(1, eventId).Bind(2, mine.points).Bind(3, mine.points).Bind(4, uid);
  return stmt.Step() ? static_cast<int>(stmt.Int(0)) + 1 : 0;
}

// Credits add up: 2 held plus a count of 3 leaves 5. The upsert needs a unique key over event,
// player and game.
void EventStore::AddCredit(int64_t eventId, const std::string& uid, int64_t gameId, int64_t count) {
  auto stmt = m_db.Prepare(
      "INSERT INTO event_credits (event_id, uid, game_id, credits) VALUES (?, ?, ?, ?) "
      "ON CONFLICT (event_id, uid, game_id) DO UPDATE SET credits = credits + excluded.credits");
  stmt.Bind(1, eventId).Bind(2, uid).Bind(3, gameId).Bind(4, count).Run();
}

// Test and decrement are one statement, so the balance can't drop below zero here. A missing row
// and a zero balance both give false.
bool EventStore::TakeCredit(int64_t eventId, const std::string& uid, int64_t gameId) {
  auto stmt = m_db.Prepare(
      "UPDATE event_credits SET credits = credits - 1 WHERE event_id = ? AND uid = ? AND game_id = "
      "? AND credits > 0");
  stmt.Bind(1, eventId).Bind(2, uid).Bind(3, gameId).Run();
  // changes() reports on the latest write of this connection, so no other write may come between
  // the UPDATE and this query.
  auto changed = m_db.Prepare("SELECT changes()");
  return changed.Step() && changed.Int(0) > 0;
}

void EventStore::AddResult(const std::string& spinId, int64_t eventId, int64_t gameId,
                           const std::string& uid, const Json& result) {
  auto stmt = m_db.Prepare(
      "INSERT INTO event_results (spin_id, event_id, game_id, uid, result, taken) VALUES (?, ?, ?, "
      "?, ?, 0)");
  stmt.Bind(1, spinId).Bind(2, eventId).Bind(3, gameId).Bind(4, uid).Bind(5, result.dump()).Run();
}

// Taken results are returned too, so the caller has to look at the flag before paying out.
std::optional<Json> EventStore::FindResult(const std::string& spinId, const std::string& uid) {
  auto stmt = m_db.Prepare(
      "SELECT event_id, game_id, result, taken FROM event_results WHERE spin_id = ? AND uid = ?");
  stmt.Bind(1, spinId).Bind(2, uid);
  if (!stmt.Step())
    return std::nullopt;
  return Json{{"eventId", stmt.Int(0)},
              {"gameId", stmt.Int(1)},
              {"result", Json::parse(stmt.Text(2))},
              {"taken", stmt.Int(3) != 0}};
}

// The row stays: FindResult still finds it, while Pending stops listing it.
void EventStore::MarkTaken(const std::string& spinId) {
  auto stmt = m_db.Prepare("UPDATE event_results SET taken = 1 WHERE spin_id = ?");
  stmt.Bind(1, spinId).Run();
}

// Sorting by rowid lists untaken results in the order they were added.
std::vector<Json> EventStore::Pending(int64_t eventId, const std::string& uid) {
  auto stmt = m_db.Prepare(
      "SELECT spin_id, game_id, result FROM event_results WHERE event_id = ? AND uid = ? AND taken "
      "= 0 "
      "ORDER BY rowid");
  stmt.Bind(1, eventId).Bind(2, uid);
  std::vector<Json> out;
  while (stmt.Step()) {
    out.push_back(
        {{"spinId", stmt.Text(0)}, {"gameId", stmt.Int(1)}, {"result", Json::parse(stmt.Text(2))}});
  }
  return out;
}

}  // namespace devserver::game
