#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace devserver {

class Database;

struct SocialUser {
  std::string id;  // decimal text
  std::string name;
  std::string firstName;
  std::string lastName;
  std::vector<std::string> friends;  // ids of other test users
  uint32_t colour = 0x4a90d9;        // RGB of the generated profile picture
};

// The social-network emulator's state: configured test users and their opaque access tokens
// (kept only as SHA-256 hashes).
class SocialService {
 public:
  static constexpr int64_t kTokenLifetimeMs = 60LL * 24 * 3600 * 1000;

  explicit SocialService(Database& db);

  // Parses one user object or an array of them; throws std::invalid_argument on bad input.
  static std::vector<SocialUser> ParseUsers(const nlohmann::json& json);
  static nlohmann::ordered_json ToJson(const SocialUser& user);

  void Upsert(const std::vector<SocialUser>& users);
  std::vector<SocialUser> Users();
  std::optional<SocialUser> Find(const std::string& id);
  // Logs a test user in; nullopt for an unknown user.
  std::optional<std::string> Login(const std::string& userId, int64_t nowMs);
  std::optional<std::string> VerifyAccessToken(const std::string& token, int64_t nowMs);
  // The "/me" reply with the requested fields ("id" always).
  nlohmann::ordered_json Profile(const SocialUser& user, const std::vector<std::string>& fields);
  void SeedDefaultsIfEmpty();
  void Reset();

 private:
  void CreateSchema();
  Database& m_db;
};

}  // namespace devserver
