/*
 * Keeps test users and their login tokens in two SQLite tables and answers profile queries from
 * them. Users arrive as JSON in ParseUsers, are written by Upsert and come back as SocialUser
 * values from Users and Find. Login stores the hash of a new token with its expiry, and
 * VerifyAccessToken hashes what it is given to find that row again. Methods that run SQL take the
 * database lock themselves, so callers need not hold it.
 */
#include "devserver/server/SocialService.h"

#include <algorithm>
#include <stdexcept>

#include "devserver/server/Crypto.h"
#include "devserver/server/Database.h"
#include "devserver/server/Statement.h"

namespace devserver {

SocialService::SocialService(Database& db) : m_db(db) {
  CreateSchema();
}

void SocialService::CreateSchema() {
  auto lock = m_db.Lock();
  // A user's friends are stored as one JSON array in a text column, with no foreign key, so a list
  // may name ids that have no row.
  m_db.Exec(
      "CREATE TABLE IF NOT EXISTS social_users (id TEXT PRIMARY KEY, name TEXT NOT NULL, "
      "first_name TEXT NOT NULL, last_name TEXT NOT NULL, friends TEXT NOT NULL, "
      "colour INTEGER NOT NULL);"
      "CREATE TABLE IF NOT EXISTS social_tokens (token_hash TEXT PRIMARY KEY, "
      "user_id TEXT NOT NULL, expires_at_ms INTEGER NOT NULL);");
}

// The limit is on digits, not on value: 18446744073709551615 fits an unsigned 64-bit number but
// has 20 digits and is refused.
static bool IsDecimalId(const std::string& id) {
  return !id.empty() && id.size() <= 19 &&
         std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
}

static std::string StringMember(const nlohmann::json& object, const char* name) {
  auto it = object.find(name);
  if (it == object.end() || it->is_null())
    return "";
  if (!it->is_string())
    throw std::invalid_argument(std::string(name) + " must be a string");
  return it->get<std::string>();
}

// Ids may be written as JSON numbers or as text. Parsed non-negative integers count as unsigned;
// -1 and 1.5 do not and throw. The digits of a text are not checked here.
static std::string IdText(const nlohmann::json& value) {
  if (value.is_number_unsigned())
    return std::to_string(value.get<uint64_t>());
  if (value.is_string())
    return value.get<std::string>();
  throw std::invalid_argument("id must be a decimal text or number");
}

std::vector<SocialUser> SocialService::ParseUsers(const nlohmann::json& json) {
  std::vector<SocialUser> users;
  // Each user is appended only once it is complete, and an exception discards the whole list, so a
  // caller never gets part of a bad input.
  auto parseOne = [&](const nlohmann::json& object) {
    if (!object.is_object() || !object.contains("id")) {
      throw std::invalid_argument("a user is an object with an id");
    }
    SocialUser user;
    user.id = IdText(object["id"]);
    if (!IsDecimalId(user.id))
      throw std::invalid_argument("id must be decimal digits");
    user.name = StringMember(object, "name");
    user.firstName = StringMember(object, "first_name");
    user.lastName = StringMember(object, "last_name");
    // The full name is derived only when none was given: "Avery" and "Stone" give "Avery Stone",
    // and without a last name the space is left out.
    if (user.name.empty())
      user.name = user.firstName + (user.lastName.empty() ? "" : " ") + user.lastName;
    if (object.contains("friends")) {
      if (!object["friends"].is_array())
        throw std::invalid_argument("friends must be an array");
      // Friends are not required to exist yet, so users in one list can refer to each other in any
      // order. Profile skips those it cannot find.
      for (const auto& friendId : object["friends"])
        user.friends.push_back(IdText(friendId));
    }
    // When the member is absent, the default colour from the struct stays.
    if (object.contains("colour")) {
      auto colour = Crypto::FromHex(StringMember(object, "colour"));
      if (!colour || colour->size() != 3)
        throw std::invalid_argument("colour is RRGGBB hex");
      // The bytes go through unsigned char because a signed 0xe0 would widen to 0xffffffe0 and
      // spoil the upper bits. "e0653a" becomes 0xe00000 | 0x6500 | 0x3a, which is 0xe0653a.
      user.colour = (static_cast<uint32_t>(static_cast<unsigned char>((*colour)[0])) << 16) |
                    (static_cast<uint32_t>(static_cast<unsigned char>((*colour)[1])) << 8) |
                    static_cast<uint32_t>(static_cast<unsigned char>((*colour)[2]));
    }
    users.push_back(std::move(user));
  };
  // Three shapes are accepted: an array, an object with "users", and a single user. The wrapper is
  // tested before the single user, so an object holding "users" is never read as a user itself.
  if (json.is_array()) {
    for (const auto& object : json)
      parseOne(object);
  } else if (json.is_object() && json.contains("users")) {
    for (const auto& object : json["users"])
      parseOne(object);
  } else {
    parseOne(json);
  }
  return users;
}

nlohmann::ordered_json SocialService::ToJson(const SocialUser& user) {
  char colour[8];
  // The mask guarantees six digits at most, which with the terminator fit the buffer. The zero
  // padding keeps the text at the three bytes that ParseUsers demands.
  std::snprintf(colour, sizeof colour, "%06x", user.colour & 0xFFFFFF);
  return {{"id", user.id},
          {"name", user.name},
          {"first_name", user.firstName},
          {"last_name", user.lastName},
          {"friends", user.friends},
          {"colour", colour}};
}

void SocialService::Upsert(const std::vector<SocialUser>& users) {
  auto lock = m_db.Lock();
  // One transaction makes the list all or nothing. The lock is held until the end so that no other
  // user of the lock can slip statements into it.
  m_db.Exec("BEGIN");
  try {
    for (const auto& user : users) {
      // An existing id has its other columns overwritten, not merged: a last name left out of the
      // new input becomes empty. Tokens refer to the id and so survive the update.
      m_db.Prepare(
              "INSERT INTO social_users (id, name, first_name, last_name, friends, colour) "
              "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT(id) DO UPDATE SET name = excluded.name, "
              "first_name = excluded.first_name, last_name = excluded.last_name, "
              "friends = excluded.friends, colour = excluded.colour")
          .Bind(1, user.id)
          .Bind(2, user.name)
          .Bind(3, user.firstName)
          .Bind(4, user.lastName)
          .Bind(5, nlohmann::json(user.friends).dump())
          .Bind(6, static_cast<int64_t>(user.colour))
          .Run();
    }
    m_db.Exec("COMMIT");
  } catch (...) {
    // Without the rollback the connection would stay inside the transaction and the next BEGIN
    // would fail.
    m_db.Exec("ROLLBACK");
    throw;
  }
}

static SocialUser ReadUser(const Statement& row) {
  SocialUser user;
  user.id = row.Text(0);
  user.name = row.Text(1);
  user.firstName = row.Text(2);
  user.lastName = row.Text(3);
  // The last argument turns exceptions off. Unreadable text then gives a discarded value, which is
  // not an array, and the user simply has no friends.
  auto friends = nlohmann::json::parse(row.Text(4), nullptr, false);
  if (friends.is_array()) {
    for (const auto& id : friends) {
      if (id.is_string())
        user.friends.push_back(id);
    }
  }
  user.colour = static_cast<uint32_t>(row.Integer(5));
  return user;
}

// ReadUser picks columns by position, so this order and its indexes 0 to 5 must change together.
static constexpr const char* kUserColumns =
    "SELECT id, name, first_name, last_name, friends, colour FROM social_users";

std::vector<SocialUser> SocialService::Users() {
  auto lock = m_db.Lock();
  // Ids are text, so the order is by characters: "10" comes before "9".
  auto query = m_db.Prepare(std::string(kUserColumns) + " ORDER BY id");
  std::vector<SocialUser> users;
  while (query.Step())
    users.push_back(ReadUser(query));
  return users;
}

std::optional<SocialUser> SocialService::Find(const std::string& id) {
  auto lock = m_db.Lock();
  auto query = m_db.Prepare(std::string(kUserColumns) + " WHERE id = ?");
  query.Bind(1, id);
  if (!query.Step())
    return std::nullopt;
  return ReadUser(query);
}

std::optional<std::string> SocialService::Login(const std::string& userId, int64_t nowMs) {
  // Find releases the lock before the insert takes it again. If the user is deleted in between,
  // the token is stored but the join in VerifyAccessToken keeps it from working.
  if (!Find(userId))
    return std::nullopt;
  std::string token = "st." + Crypto::RandomHex(24);
  auto lock = m_db.Lock();
  m_db.Prepare("INSERT INTO social_tokens (token_hash, user_id, expires_at_ms) VALUES (?, ?, ?)")
      .Bind(1, Crypto::Hex(Crypto::Sha256(token)))
      .Bind(2, userId)
      .Bind(3, nowMs + kTokenLifetimeMs)
      .Run();
  // This is the one time the plain token is available; the table holds just its hash and cannot
  // give it back.
  return token;
}

std::optional<std::string> SocialService::VerifyAccessToken(const std::string& token,
                                                            int64_t nowMs) {
  if (token.empty())
    return std::nullopt;
  auto lock = m_db.Lock();
  // The join makes tokens of deleted users invalid. The comparison is strict, so a token is
  // already refused in the millisecond of its expiry.
  auto query = m_db.Prepare(
      "SELECT t.user_id FROM social_tokens t JOIN social_users u ON u.id = t.user_id "
      "WHERE t.token_hash = ? AND t.expires_at_ms > ?");
  query.Bind(1, Crypto::Hex(Crypto::Sha256(token))).Bind(2, nowMs);
  if (!query.Step())
    return std::nullopt;
  return query.Text(0);
}

nlohmann::ordered_json SocialService::Profile(const SocialUser& user,
                                              const std::vector<std::string>& fields) {
  // The id goes in first, and ordered_json keeps insertion order, so the other members follow the
  // order of the requested fields. Unknown field names are ignored.
  nlohmann::ordered_json profile = {{"id", user.id}};
  for (const auto& field : fields) {
    if (field == "name") {
      profile["name"] = user.name;
    } else if (field == "first_name") {
      profile["first_name"] = user.firstName;
    } else if (field == "last_name") {
      profile["last_name"] = user.lastName;
    } else if (field == "friends") {
      auto data = nlohmann::ordered_json::array();
      for (const auto& friendId : user.friends) {
        if (auto friendUser = Find(friendId)) {
          data.push_back({{"name", friendUser->name}, {"id", friendUser->id}});
        }
      }
      // The count must be taken before data is moved from. It covers only friends that were found:
      // three ids with one unknown give 2.
      size_t count = data.size();
      profile["friends"] = {{"data", std::move(data)}, {"summary", {{"total_count", count}}}};
    }
  }
  return profile;
}

void SocialService::SeedDefaultsIfEmpty() {
  // Any existing user, even a single one, prevents seeding. The seeds carry no "name", so
  // ParseUsers builds it from the first and last names.
  if (!Users().empty())
    return;
  Upsert(ParseUsers(nlohmann::json::parse(R"([
    {"id": "1000001", "first_name": "Avery", "last_name": "Stone", "friends": ["1000002", "1000003"], "colour": "e0653a"},
    {"id": "1000002", "first_name": "Blake", "last_name": "Rivers", "friends": ["1000001"], "colour": "3aa0e0"},
    {"id": "1000003", "first_name": "Casey", "last_name": "Moor", "friends": ["1000001"], "colour": "6ac04b"}
  ])")));
}

void SocialService::Reset() {
  auto lock = m_db.Lock();
  // Both tables are left empty; the default users return only through a later SeedDefaultsIfEmpty.
  m_db.Exec("DELETE FROM social_tokens; DELETE FROM social_users;");
}

}  // namespace devserver
