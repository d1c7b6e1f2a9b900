/*
 * Plays an identity service in memory, with accounts stored by uid and m_currentUid naming the one
 * signed in. Each asynchronous method records its call, then gives m_script a function that works
 * out the normal answer from the stored accounts, together with the completion. The sign-in paths
 * end in SignInAs, which switches the current account, while linking changes the current account
 * in place. ID tokens are kept per uid, apart from the accounts.
 */
#include "platform/services/FakeIdentity.h"

#include <algorithm>
#include <cctype>

namespace services {

namespace {

// The parameter is an unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for bytes outside ASCII.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

template <class T>
Outcome<T> Fault(const char* code, const char* message) {
  return Outcome<T>::Faulted(code, message);
}

}  // namespace

FakeIdentity::FakeIdentity(engine::MainThreadQueue& mainThread) : m_script(mainThread) {}

FakeIdentity::~FakeIdentity() = default;

void FakeIdentity::AddSocialToken(const std::string& accessToken, const std::string& socialId,
                                  const std::string& displayName) {
  // Adding the same token again replaces the user it stands for.
  m_socialTokens[accessToken] = SocialUser{socialId, displayName};
}

void FakeIdentity::SetSignedIn(IdentityAccount account) {
  // The uid is copied before the account is moved away. Only the account part of the entry is
  // replaced, so a password already stored under this uid stays.
  m_currentUid = account.uid;
  m_accounts[account.uid].account = std::move(account);
}

std::vector<IdentityAccount> FakeIdentity::Accounts() const {
  std::vector<IdentityAccount> accounts;
  for (const auto& [uid, stored] : m_accounts)
    accounts.push_back(stored.account);
  return accounts;
}

// Stores the account without signing it in. The reference leads into m_accounts, so what callers
// fill in afterwards lands in the stored account. Accounts that are not anonymous start with no
// provider, and the caller adds one.
IdentityAccount& FakeIdentity::NewAccount(bool anonymous) {
  std::string uid = "fake-uid-" + std::to_string(m_nextId++);
  IdentityAccount& account = m_accounts[uid].account;
  account.uid = uid;
  account.createdAtMs = m_nowMs;
  account.isAnonymous = anonymous;
  if (anonymous)
    account.providers.push_back(providers::kAnonymous);
  return account;
}

// The uid must already be stored; `at` throws for an unknown one, after m_currentUid has been set.
Outcome<IdentityAccount> FakeIdentity::SignInAs(const std::string& uid) {
  m_currentUid = uid;
  return Outcome<IdentityAccount>::Succeeded(m_accounts.at(uid).account);
}

FakeIdentity::StoredAccount* FakeIdentity::FindByEmail(const std::string& email) {
  for (auto& [uid, stored] : m_accounts) {
    // Accounts without an e-mail are skipped, or an empty search text would match an anonymous
    // one. Only the search text is lowered here, so stored addresses have to be in lower case
    // already, as CreateUserWithEmail leaves them.
    if (!stored.account.email.empty() && stored.account.email == Lower(email))
      return &stored;
  }
  return nullptr;
}

FakeIdentity::StoredAccount* FakeIdentity::FindBySocialId(const std::string& socialId) {
  for (auto& [uid, stored] : m_accounts) {
    if (stored.account.socialId == socialId)
      return &stored;
  }
  return nullptr;
}

void FakeIdentity::CheckDependencies(Completion<DependencyStatus> done) {
  // Recorded when the method is called, so the list also shows calls that the script fails or
  // holds.
  m_calls.push_back(Call::CheckDependencies);
  m_script.Answer<DependencyStatus>(
      Call::CheckDependencies,
      [this] { return Outcome<DependencyStatus>::Succeeded(m_dependencyStatus); }, std::move(done),
      m_lifetime);
}

void FakeIdentity::SignInAnonymously(Completion<IdentityAccount> done) {
  m_calls.push_back(Call::SignInAnonymously);
  m_script.Answer<IdentityAccount>(
      Call::SignInAnonymously, [this] { return SignInAs(NewAccount(true).uid); }, std::move(done),
      m_lifetime);
}

void FakeIdentity::CreateUserWithEmail(std::string email, std::string password,
                                       Completion<IdentityAccount> done) {
  m_calls.push_back(Call::CreateUserWithEmail);
  // The function owns its copies of the texts, since it may run after this method has returned.
  // Every check comes before NewAccount, so a refused request leaves no account behind and the
  // current one signed in.
  auto compute = [this, email = std::move(email), password = std::move(password)] {
    if (email.find('@') == std::string::npos)
      return Fault<IdentityAccount>(identity_errors::kInvalidEmail,
                                    "The e-mail address is badly formatted.");
    // Counts bytes, not characters: "abcde" is refused with 5, "abcdef" passes with 6.
    if (password.size() < 6)
      return Fault<IdentityAccount>(identity_errors::kWeakPassword,
                                    "The password must be 6 characters long or more.");
    if (FindByEmail(email) != nullptr)
      return Fault<IdentityAccount>(identity_errors::kEmailExists,
                                    "The e-mail address is already in use.");
    IdentityAccount& account = NewAccount(false);
    account.email = Lower(email);
    // Taken from the address as typed: "Ann" before the "@" gives the display name "Ann", while
    // the stored address begins with "ann".
    account.displayName = email.substr(0, email.find('@'));
    account.providers.push_back(providers::kPassword);
    // The password sits beside the account, not in it, so the answers do not carry it.
    m_accounts[account.uid].password = password;
    return SignInAs(account.uid);
  };
  m_script.Answer<IdentityAccount>(Call::CreateUserWithEmail, std::move(compute), std::move(done),
                                   m_lifetime);
}

void FakeIdentity::SignInWithEmail(std::string email, std::string password,
                                   Completion<IdentityAccount> done) {
  m_calls.push_back(Call::SignInWithEmail);
  auto compute = [this, email = std::move(email), password = std::move(password)] {
    StoredAccount* stored = FindByEmail(email);
    if (stored == nullptr)
      return Fault<IdentityAccount>(identity_errors::kEmailNotFound,
                                    "There is no account with this e-mail address.");
    if (stored->password != password)
      return Fault<IdentityAccount>(identity_errors::kWrongPassword, "The password is wrong.");
    return SignInAs(stored->account.uid);
  };
  m_script.Answer<IdentityAccount>(Call::SignInWithEmail, std::move(compute), std::move(done),
                                   m_lifetime);
}

void FakeIdentity::SignInWithCredential(SocialCredential credential,
                                        Completion<IdentityAccount> done) {
  m_calls.push_back(Call::SignInWithCredential);
  auto compute = [this, token = std::move(credential.accessToken)] {
    auto social = m_socialTokens.find(token);
    if (social == m_socialTokens.end())
      return Fault<IdentityAccount>(identity_errors::kInvalidSocialToken,
                                    "The social access token is not valid.");
    // A known social id signs in to its existing account, whose display name is left as it was.
    // Otherwise a new account is made even if an anonymous one is signed in; that one stays stored
    // under its own uid. Use LinkWithCredential to keep the uid.
    if (StoredAccount* owner = FindBySocialId(social->second.socialId))
      return SignInAs(owner->account.uid);
    IdentityAccount& account = NewAccount(false);
    account.socialId = social->second.socialId;
    account.displayName = social->second.displayName;
    account.providers.push_back(providers::kSocial);
    return SignInAs(account.uid);
  };
  m_script.Answer<IdentityAccount>(Call::SignInWithCredential, std::move(compute), std::move(done),
                                   m_lifetime);
}

void FakeIdentity::LinkWithCredential(SocialCredential credential,
                                      Completion<IdentityAccount> done) {
  m_calls.push_back(Call::LinkWithCredential);
  auto compute = [this, token = std::move(credential.accessToken)] {
    if (!m_currentUid)
      return Fault<IdentityAccount>(errors::kNotSignedIn, "No account is signed in.");
    auto social = m_socialTokens.find(token);
    if (social == m_socialTokens.end())
      return Fault<IdentityAccount>(identity_errors::kInvalidSocialToken,
                                    "The social access token is not valid.");
    StoredAccount& current = m_accounts.at(*m_currentUid);
    // Ownership by another account is reported first, even when the current account already has a
    // social id. If the current account itself owns this id, the search passes and the next check
    // answers kProviderAlreadyLinked.
    if (StoredAccount* owner = FindBySocialId(social->second.socialId); owner != nullptr) {
      if (owner != &current)
        return Fault<IdentityAccount>(
            identity_errors::kCredentialAlreadyInUse,
            "This credential is already associated with a different account.");
    }
    if (!current.account.socialId.empty())
      return Fault<IdentityAccount>(identity_errors::kProviderAlreadyLinked,
                                    "The account is already linked to a social account.");
    // The change is made in the stored entry, so the uid stays the same and CurrentAccount shows
    // the link at once. A display name already set is kept.
    current.account.socialId = social->second.socialId;
    current.account.isAnonymous = false;
    if (current.account.displayName.empty())
      current.account.displayName = social->second.displayName;
    current.account.providers.push_back(providers::kSocial);
    return Outcome<IdentityAccount>::Succeeded(current.account);
  };
  m_script.Answer<IdentityAccount>(Call::LinkWithCredential, std::move(compute), std::move(done),
                                   m_lifetime);
}

void FakeIdentity::SignOut() {
  ++m_signOutCount;
  // Accounts and held tokens stay, so signing in again finds the same account and, without a
  // forced refresh, the same token.
  m_currentUid.reset();
}

std::optional<IdentityAccount> FakeIdentity::CurrentAccount() const {
  if (!m_currentUid)
    return std::nullopt;
  return m_accounts.at(*m_currentUid).account;
}

void FakeIdentity::GetIdToken(bool forceRefresh, Completion<std::string> done) {
  m_calls.push_back(Call::GetIdToken);
  auto compute = [this, forceRefresh] {
    if (!m_currentUid)
      return Outcome<std::string>::Faulted(errors::kNotSignedIn, "No account is signed in.");
    // Without a forced refresh, the token held for this uid is returned again and nothing is added
    // to m_issuedTokens.
    auto held = m_heldTokens.find(*m_currentUid);
    if (!forceRefresh && held != m_heldTokens.end())
      return Outcome<std::string>::Succeeded(held->second);
    // The number counts tokens issued to all accounts together: after two of them, "fake-uid-1"
    // gets "fake-id-token-fake-uid-1-3".
    std::string token =
        "fake-id-token-" + *m_currentUid + "-" + std::to_string(m_issuedTokens.size() + 1);
    m_issuedTokens.push_back(token);
    // The new token takes the place of the held one, while m_issuedTokens keeps both.
    m_heldTokens[*m_currentUid] = token;
    return Outcome<std::string>::Succeeded(token);
  };
  m_script.Answer<std::string>(Call::GetIdToken, std::move(compute), std::move(done), m_lifetime);
}

}  // namespace services
