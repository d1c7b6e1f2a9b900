/*
 * Declares the account, session and error values that pass between the identity service and its
 * callers, and the service itself. Sign-up, sign-in, linking and refresh return an IdentityResult,
 * so a refused request is an ordinary value with an HTTP status and not an exception. Lookups use
 * an empty optional for "not found". Methods that depend on time take nowMs from the caller
 * instead of reading a clock.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace devserver {

// Forward declarations are enough here because the class holds only references to these types.
class Database;
class IdTokenIssuer;
class SocialService;

// Filled by position in the .cpp file, so the order of the fields matters. The password record is
// left out and therefore cannot reach ToJson.
struct IdentityAccount {
  std::string uid;
  std::string displayName;
  std::string email;       // "" for none
  std::string facebookId;  // "" when no social account is linked
  bool isAnonymous = false;
  int64_t createdAtMs = 0;
};

struct IdentitySession {
  IdentityAccount account;
  std::string idToken;
  std::string refreshToken;
  // True after a sign-up and after the first social sign-in; linking and refreshing leave it
  // false.
  bool isNewUser = false;
};

struct IdentityError {
  int status = 400;
  // Empty in a default-constructed error, which the password check uses to mean "no problem".
  std::string code;  // e.g. "INVALID_EMAIL", "CREDENTIAL_ALREADY_IN_USE"
  std::string message;
};

using IdentityResult = std::variant<IdentitySession, IdentityError>;

// The identity emulator: accounts (guest, e-mail, social), salted PBKDF2 password hashes,
// ID tokens and refresh tokens (stored as hashes only).
class IdentityService {
 public:
  // Both limits are inclusive and are compared with the string's size in bytes.
  static constexpr size_t kMinPasswordLength = 6;
  static constexpr size_t kMaxPasswordLength = 1024;

  // Keeps references to all three services, so they must outlive this object.
  IdentityService(Database& db, const IdTokenIssuer& issuer, SocialService& social,
                  int passwordIterations);

  IdentityResult SignUpAnonymous(int64_t nowMs);
  IdentityResult SignUpEmail(const std::string& email, const std::string& password,
                             const std::string& displayName, int64_t nowMs);
  IdentityResult SignInEmail(const std::string& email, const std::string& password, int64_t nowMs);
  IdentityResult SignInSocial(const std::string& accessToken, int64_t nowMs);
  IdentityResult LinkSocial(const std::string& idToken, const std::string& accessToken,
                            int64_t nowMs);
  IdentityResult Refresh(const std::string& refreshToken, int64_t nowMs);
  // False when no stored token matched.
  bool RevokeRefreshToken(const std::string& refreshToken);

  // A valid ID token of an existing account gives that account.
  std::optional<IdentityAccount> VerifyIdToken(const std::string& idToken, int64_t nowMs);
  std::optional<IdentityAccount> Find(const std::string& uid);
  std::vector<IdentityAccount> Accounts();
  std::string MintIdToken(const std::string& uid, int64_t lifetimeSeconds, int64_t nowMs);
  static nlohmann::ordered_json ToJson(const IdentityAccount& account);
  void Reset();

  static bool IsValidEmail(const std::string& email);

 private:
  void CreateSchema();
  // The caller holds the database lock for this and for CreateAccount.
  IdentitySession StartSession(const IdentityAccount& account, const std::string& provider,
                               bool isNewUser, int64_t nowMs);
  IdentityAccount CreateAccount(const std::string& displayName, const std::string& email,
                                const std::string& passwordRecord, const std::string& facebookId,
                                bool isAnonymous, int64_t nowMs);
  std::optional<IdentityAccount> FindBy(const std::string& column, const std::string& value);
  std::string HashPassword(const std::string& password, const std::string& salt,
                           int iterations) const;

  Database& m_db;
  const IdTokenIssuer& m_issuer;
  SocialService& m_social;
  // Applies to new passwords only; stored records name their own count.
  int m_passwordIterations;
};

}  // namespace devserver
