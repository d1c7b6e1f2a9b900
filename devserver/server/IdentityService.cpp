/*
 * Keeps accounts and refresh tokens in two database tables and hands out sessions made of an ID
 * token and a refresh token. Sign-up and sign-in paths check their input, find or create the
 * account, and end in StartSession, which stores the hash of a fresh refresh token. Refresh
 * instead reuses the token it was given. Groups of statements that belong together run under one
 * database lock, while password hashing is kept outside it. Times arrive in milliseconds and are
 * divided by 1000 for the issuer.
 */
#include "devserver/server/IdentityService.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "devserver/server/Crypto.h"
#include "devserver/server/Database.h"
#include "devserver/server/IdTokenIssuer.h"
#include "devserver/server/SocialService.h"
#include "devserver/server/Statement.h"

namespace devserver {

IdentityService::IdentityService(Database& db, const IdTokenIssuer& issuer, SocialService& social,
                                 int passwordIterations)
    : m_db(db), m_issuer(issuer), m_social(social), m_passwordIterations(passwordIterations) {
  // The tables have to exist before any other method prepares a statement on them.
  CreateSchema();
}

void IdentityService::CreateSchema() {
  auto lock = m_db.Lock();
  // email and facebook_id are UNIQUE but may be NULL, and SQLite allows many NULLs in a UNIQUE
  // column. That is what lets many guests exist side by side.
  m_db.Exec(
      "CREATE TABLE IF NOT EXISTS accounts (uid TEXT PRIMARY KEY, display_name TEXT NOT NULL, "
      "email TEXT UNIQUE, password TEXT, facebook_id TEXT UNIQUE, is_anonymous INTEGER NOT NULL, "
      "created_at_ms INTEGER NOT NULL);"
      "CREATE TABLE IF NOT EXISTS refresh_tokens (token_hash TEXT PRIMARY KEY, "
      "uid TEXT NOT NULL REFERENCES accounts(uid) ON DELETE CASCADE, "
      "created_at_ms INTEGER NOT NULL);");
}

// Draws 28 characters from a 62-character alphabet. 248 is 4 * 62, so bytes 248 to 255 are dropped
// and each character keeps exactly four byte values; byte 63, for example, gives index 1, 'B'. The
// outer loop draws another block if too many bytes of the first were dropped.
static std::string NewUid() {
  static constexpr std::string_view kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string uid;
  while (uid.size() < 28) {
    for (unsigned char byte : Crypto::RandomBytes(32)) {
      if (byte < 248 && uid.size() < 28)
        uid.push_back(kAlphabet[byte % 62]);  // no modulo bias
    }
  }
  return uid;
}

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for non-ASCII bytes.
static std::string Lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool IdentityService::IsValidEmail(const std::string& email) {
  if (email.size() < 3 || email.size() > 254)
    return false;
  size_t at = email.find('@');
  if (at == std::string::npos || at == 0 || email.find('@', at + 1) != std::string::npos) {
    return false;
  }
  std::string domain = email.substr(at + 1);
  size_t dot = domain.find('.');
  // The missing-dot test comes first, so domain.back() is not called on the empty domain of an
  // address like "ab@".
  if (dot == std::string::npos || dot == 0 || domain.back() == '.' ||
      domain.find("..") != std::string::npos) {
    return false;
  }
  // Refuses control characters, spaces and list or bracket signs. Bytes from 0x80 up pass, so
  // UTF-8 addresses are not ruled out.
  return std::none_of(email.begin(), email.end(), [](unsigned char c) {
    return c <= ' ' || c == 0x7F || c == '<' || c == '>' || c == ',' || c == ';';
  });
}

// The iteration count is a parameter because sign-in has to use the count stored with the account,
// which may differ from the current m_passwordIterations.
std::string IdentityService::HashPassword(const std::string& password, const std::string& salt,
                                          int iterations) const {
  return Crypto::Hex(Crypto::Pbkdf2Sha256(password, salt, iterations));
}

// Inserts the row and returns the same data without reading it back. The caller holds the database
// lock and has already checked that the e-mail or social id is free.
IdentityAccount IdentityService::CreateAccount(const std::string& displayName,
                                               const std::string& email,
                                               const std::string& passwordRecord,
                                               const std::string& facebookId, bool isAnonymous,
                                               int64_t nowMs) {
  IdentityAccount account{NewUid(), displayName, email, facebookId, isAnonymous, nowMs};
  auto statement = m_db.Prepare(
      "INSERT INTO accounts (uid, display_name, email, password, facebook_id, is_anonymous, "
      "created_at_ms) VALUES (?, ?, ?, ?, ?, ?, ?)");
  statement.Bind(1, account.uid).Bind(2, displayName);
  // Empty values are stored as NULL. Stored as "", the second account without an e-mail would
  // break the UNIQUE rule.
  email.empty() ? statement.BindNull(3) : statement.Bind(3, email);
  passwordRecord.empty() ? statement.BindNull(4) : statement.Bind(4, passwordRecord);
  facebookId.empty() ? statement.BindNull(5) : statement.Bind(5, facebookId);
  statement.Bind(6, static_cast<int64_t>(isAnonymous)).Bind(7, nowMs).Run();
  return account;
}

// The plain refresh token exists only in the returned session; the table gets its SHA-256 hash.
// The account row must already exist, since uid refers to it. Called with the lock held.
IdentitySession IdentityService::StartSession(const IdentityAccount& account,
                                              const std::string& provider, bool isNewUser,
                                              int64_t nowMs) {
  std::string refreshToken = "rt." + Crypto::RandomHex(32);
  m_db.Prepare("INSERT INTO refresh_tokens (token_hash, uid, created_at_ms) VALUES (?, ?, ?)")
      .Bind(1, Crypto::Hex(Crypto::Sha256(refreshToken)))
      .Bind(2, account.uid)
      .Bind(3, nowMs)
      .Run();
  // The issuer counts in seconds: nowMs 1700000000123 becomes 1700000000.
  return {account, m_issuer.Issue(account.uid, provider, nowMs / 1000), refreshToken, isNewUser};
}

IdentityResult IdentityService::SignUpAnonymous(int64_t nowMs) {
  auto lock = m_db.Lock();
  return StartSession(CreateAccount("", "", "", "", true, nowMs), "anonymous", true, nowMs);
}

// An error with an empty code means the password is acceptable; the caller tests for that.
static IdentityError PasswordProblem(const std::string& password) {
  if (password.size() < IdentityService::kMinPasswordLength) {
    return {400, "WEAK_PASSWORD", "The password must be at least 6 characters long."};
  }
  if (password.size() > IdentityService::kMaxPasswordLength) {
    return {400, "WEAK_PASSWORD", "The password is too long."};
  }
  return {};
}

IdentityResult IdentityService::SignUpEmail(const std::string& rawEmail,
                                            const std::string& password,
                                            const std::string& displayName, int64_t nowMs) {
  std::string email = Lowered(rawEmail);
  if (!IsValidEmail(email))
    return IdentityError{400, "INVALID_EMAIL", "The e-mail address is badly formatted."};
  if (auto problem = PasswordProblem(password); !problem.code.empty())
    return problem;
  // This early check spares the slow hash when the address is already taken.
  if (FindBy("email", email)) {
    return IdentityError{409, "EMAIL_EXISTS",
                         "The e-mail address is already in use by another account."};
  }
  // The slow hash runs outside the database lock so other requests are not held up.
  std::string salt = Crypto::RandomBytes(16);
  // The record carries its own iteration count and salt, so later changes to m_passwordIterations
  // leave existing passwords usable.
  std::string record = "pbkdf2-sha256$" + std::to_string(m_passwordIterations) + "$" +
                       Crypto::Hex(salt) + "$" + HashPassword(password, salt, m_passwordIterations);
  auto lock = m_db.Lock();
  // Checked again because another request may have taken the address while the hash was computed.
  // From here the lock covers both check and insert.
  if (FindBy("email", email)) {
    return IdentityError{409, "EMAIL_EXISTS",
                         "The e-mail address is already in use by another account."};
  }
  return StartSession(CreateAccount(displayName, email, record, "", false, nowMs), "password", true,
                      nowMs);
}

IdentityResult IdentityService::SignInEmail(const std::string& rawEmail,
                                            const std::string& password, int64_t nowMs) {
  std::string email = Lowered(rawEmail);
  if (!IsValidEmail(email))
    return IdentityError{400, "INVALID_EMAIL", "The e-mail address is badly formatted."};
  std::string record;
  {
    // The block ends the lock and the query before the slow hash below; only the copied record is
    // needed there.
    auto lock = m_db.Lock();
    auto query = m_db.Prepare("SELECT password FROM accounts WHERE email = ?");
    query.Bind(1, email);
    if (!query.Step()) {
      return IdentityError{404, "EMAIL_NOT_FOUND", "There is no account with this e-mail address."};
    }
    record = query.Text(0);
  }
  // record = "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>"
  size_t first = record.find('$');
  // In "pbkdf2-sha256$1000$ab$cd" the separators are at 13, 18 and 21. After a failed find, npos +
  // 1 wraps to 0 and the search restarts at the front, so all three positions have to be tested
  // before use.
  size_t second = record.find('$', first + 1);
  size_t third = record.find('$', second + 1);
  if (first == std::string::npos || second == std::string::npos || third == std::string::npos) {
    return IdentityError{401, "WRONG_PASSWORD", "The password is wrong."};
  }
  int iterations = std::atoi(record.substr(first + 1, second - first - 1).c_str());
  auto salt = Crypto::FromHex(record.substr(second + 1, third - second - 1));
  // The order matters: the salt is dereferenced only after its test, and an overlong password is
  // refused before any hashing. atoi gives 0 for text that is not a number, which counts as a
  // failed match.
  if (!salt || iterations <= 0 || password.size() > kMaxPasswordLength ||
      !Crypto::ConstantTimeEquals(HashPassword(password, *salt, iterations),
                                  record.substr(third + 1))) {
    return IdentityError{401, "WRONG_PASSWORD", "The password is wrong."};
  }
  auto lock = m_db.Lock();
  // Read again because the account may have been deleted while the lock was released for hashing.
  auto account = FindBy("email", email);
  if (!account)
    return IdentityError{404, "EMAIL_NOT_FOUND", "There is no account with this e-mail address."};
  return StartSession(*account, "password", false, nowMs);
}

static IdentityError BadSocialToken() {
  return {401, "INVALID_SOCIAL_TOKEN", "The social-network access token is not valid."};
}

// The first sign-in with a social id creates the account and later ones find it by facebook_id.
// The token is verified and the profile fetched before the database lock is taken.
IdentityResult IdentityService::SignInSocial(const std::string& accessToken, int64_t nowMs) {
  auto socialId = m_social.VerifyAccessToken(accessToken, nowMs);
  if (!socialId)
    return BadSocialToken();
  auto socialUser = m_social.Find(*socialId);
  auto lock = m_db.Lock();
  if (auto account = FindBy("facebook_id", *socialId)) {
    return StartSession(*account, "facebook.com", false, nowMs);
  }
  // The name is only a starting value for a new account; if no profile is found it stays empty.
  std::string name = socialUser ? socialUser->name : "";
  return StartSession(CreateAccount(name, "", "", *socialId, false, nowMs), "facebook.com", true,
                      nowMs);
}

// Attaches a social id to the account named by the ID token. The uid stays the same, so a guest
// keeps the account and merely stops being anonymous.
IdentityResult IdentityService::LinkSocial(const std::string& idToken,
                                           const std::string& accessToken, int64_t nowMs) {
  auto account = VerifyIdToken(idToken, nowMs);
  if (!account)
    return IdentityError{401, "INVALID_ID_TOKEN", "The ID token is not valid."};
  auto socialId = m_social.VerifyAccessToken(accessToken, nowMs);
  if (!socialId)
    return BadSocialToken();
  auto lock = m_db.Lock();
  // The owner test comes before the one for an existing link, so repeating a link that is already
  // in place succeeds with a new session instead of failing with 409.
  if (auto owner = FindBy("facebook_id", *socialId)) {
    if (owner->uid == account->uid)
      return StartSession(*owner, "facebook.com", false, nowMs);
    return IdentityError{409, "CREDENTIAL_ALREADY_IN_USE",
                         "This social-network account is already linked to another account."};
  }
  if (!account->facebookId.empty()) {
    return IdentityError{409, "PROVIDER_ALREADY_LINKED",
                         "This account is already linked to another social-network account."};
  }
  m_db.Prepare("UPDATE accounts SET facebook_id = ?, is_anonymous = 0 WHERE uid = ?")
      .Bind(1, *socialId)
      .Bind(2, account->uid)
      .Run();
  // A name the user already has is kept; the social name only fills an empty one.
  if (account->displayName.empty()) {
    if (auto socialUser = m_social.Find(*socialId)) {
      m_db.Prepare("UPDATE accounts SET display_name = ? WHERE uid = ?")
          .Bind(1, socialUser->name)
          .Bind(2, account->uid)
          .Run();
    }
  }
  // Reads the row again so that the session shows the new facebookId, name and anonymous flag
  // rather than the values loaded before the update.
  return StartSession(*FindBy("uid", account->uid), "facebook.com", false, nowMs);
}

// Gives a new ID token but returns the same refresh token and stores nothing, so the token stays
// usable until it is revoked or its account is deleted.
IdentityResult IdentityService::Refresh(const std::string& refreshToken, int64_t nowMs) {
  auto lock = m_db.Lock();
  auto query = m_db.Prepare("SELECT uid FROM refresh_tokens WHERE token_hash = ?");
  query.Bind(1, Crypto::Hex(Crypto::Sha256(refreshToken)));
  if (refreshToken.empty() || !query.Step()) {
    return IdentityError{401, "INVALID_REFRESH_TOKEN", "The refresh token is not valid."};
  }
  auto account = FindBy("uid", query.Text(0));
  if (!account)
    return IdentityError{401, "INVALID_REFRESH_TOKEN", "The refresh token is not valid."};
  // The table does not record how the session began, so the provider is derived from the account.
  // A linked account that also has an e-mail is reported as "facebook.com".
  std::string provider = !account->facebookId.empty() ? "facebook.com"
                         : !account->email.empty()    ? "password"
                                                      : "anonymous";
  return IdentitySession{*account, m_issuer.Issue(account->uid, provider, nowMs / 1000),
                         refreshToken, false};
}

bool IdentityService::RevokeRefreshToken(const std::string& refreshToken) {
  auto lock = m_db.Lock();
  m_db.Prepare("DELETE FROM refresh_tokens WHERE token_hash = ?")
      .Bind(1, Crypto::Hex(Crypto::Sha256(refreshToken)))
      .Run();
  // Changes() refers to the latest statement, so it is read under the same lock as the DELETE.
  return m_db.Changes() > 0;
}

// A token that passes the issuer's check is still refused when its account is gone, for example
// after Reset.
std::optional<IdentityAccount> IdentityService::VerifyIdToken(const std::string& idToken,
                                                              int64_t nowMs) {
  if (idToken.empty())
    return std::nullopt;
  auto claims = m_issuer.Verify(idToken, nowMs / 1000);
  if (!claims)
    return std::nullopt;
  auto lock = m_db.Lock();
  return FindBy("uid", claims->uid);
}

// Takes no lock itself. The column name is joined into the SQL because a placeholder can stand
// only for a value; the value itself is bound.
std::optional<IdentityAccount> IdentityService::FindBy(const std::string& column,
                                                       const std::string& value) {
  // column is one of our own names, never client text.
  auto query = m_db.Prepare(
      "SELECT uid, display_name, email, facebook_id, is_anonymous, created_at_ms FROM accounts "
      "WHERE " +
      column + " = ?");
  query.Bind(1, value);
  if (!query.Step())
    return std::nullopt;
  // The SELECT list follows the field order of IdentityAccount, as the fields are filled by
  // position. Change both together.
  return IdentityAccount{query.Text(0), query.Text(1),         query.Text(2),
                         query.Text(3), query.Integer(4) != 0, query.Integer(5)};
}

std::optional<IdentityAccount> IdentityService::Find(const std::string& uid) {
  auto lock = m_db.Lock();
  return FindBy("uid", uid);
}

std::vector<IdentityAccount> IdentityService::Accounts() {
  auto lock = m_db.Lock();
  // uid breaks ties between accounts created in the same millisecond, which keeps the order
  // stable.
  auto query = m_db.Prepare(
      "SELECT uid, display_name, email, facebook_id, is_anonymous, created_at_ms FROM accounts "
      "ORDER BY created_at_ms, uid");
  std::vector<IdentityAccount> accounts;
  while (query.Step()) {
    accounts.push_back({query.Text(0), query.Text(1), query.Text(2), query.Text(3),
                        query.Integer(4) != 0, query.Integer(5)});
  }
  return accounts;
}

// Does not look up the uid or start a session. A token for an unknown uid can be issued, but
// VerifyIdToken then finds no account for it.
std::string IdentityService::MintIdToken(const std::string& uid, int64_t lifetimeSeconds,
                                         int64_t nowMs) {
  return m_issuer.Issue(uid, "custom", nowMs / 1000, lifetimeSeconds);
}

nlohmann::ordered_json IdentityService::ToJson(const IdentityAccount& account) {
  // Made as an array explicitly so that an account with no provider would show [] rather than
  // null. An e-mail account with a social link lists "password", then "facebook.com".
  auto providers = nlohmann::ordered_json::array();
  if (account.isAnonymous)
    providers.push_back("anonymous");
  if (!account.email.empty())
    providers.push_back("password");
  if (!account.facebookId.empty())
    providers.push_back("facebook.com");
  return {{"uid", account.uid},
          {"displayName", account.displayName},
          {"email", account.email},
          {"facebookId", account.facebookId},
          {"isAnonymous", account.isAnonymous},
          {"createdAt", account.createdAtMs},
          {"providers", providers}};
}

void IdentityService::Reset() {
  auto lock = m_db.Lock();
  // Tokens go first because their rows refer to accounts.
  m_db.Exec("DELETE FROM refresh_tokens; DELETE FROM accounts;");
}

}  // namespace devserver
