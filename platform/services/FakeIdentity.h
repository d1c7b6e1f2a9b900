#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/FakeScript.h"
#include "platform/services/IdentityService.h"

namespace services {

// A scriptable identity service for tests: it keeps accounts in memory and behaves like the
// emulator (guests, e-mail accounts, social credentials, linking with "credential already in
// use"), unless the script makes a call fail, cancel or wait.
class FakeIdentity final : public IdentityService {
 public:
  enum class Call {
    CheckDependencies,
    SignInAnonymously,
    CreateUserWithEmail,
    SignInWithEmail,
    SignInWithCredential,
    LinkWithCredential,
    GetIdToken,
  };

  explicit FakeIdentity(engine::MainThreadQueue& mainThread);
  ~FakeIdentity() override;

  FakeScript<Call>& Script() { return m_script; }
  void SetDependencyStatus(DependencyStatus status) { m_dependencyStatus = status; }
  // Creation times of new accounts.
  void SetNowMs(int64_t nowMs) { m_nowMs = nowMs; }
  // A social access token the double accepts, for the social user `socialId`.
  void AddSocialToken(const std::string& accessToken, const std::string& socialId,
                      const std::string& displayName);
  // An account kept from an earlier run, signed in now.
  void SetSignedIn(IdentityAccount account);
  // Every account the double knows, signed in or not.
  std::vector<IdentityAccount> Accounts() const;
  // The calls made, in order.
  const std::vector<Call>& Calls() const { return m_calls; }
  // The ID tokens handed out, in order (tests check they never leak).
  const std::vector<std::string>& IssuedTokens() const { return m_issuedTokens; }
  int SignOutCount() const { return m_signOutCount; }

  void CheckDependencies(Completion<DependencyStatus> done) override;
  void SignInAnonymously(Completion<IdentityAccount> done) override;
  void CreateUserWithEmail(std::string email, std::string password,
                           Completion<IdentityAccount> done) override;
  void SignInWithEmail(std::string email, std::string password,
                       Completion<IdentityAccount> done) override;
  void SignInWithCredential(SocialCredential credential, Completion<IdentityAccount> done) override;
  void LinkWithCredential(SocialCredential credential, Completion<IdentityAccount> done) override;
  void SignOut() override;
  std::optional<IdentityAccount> CurrentAccount() const override;
  void GetIdToken(bool forceRefresh, Completion<std::string> done) override;

 private:
  struct StoredAccount {
    IdentityAccount account;
    std::string password;
  };
  struct SocialUser {
    std::string socialId;
    std::string displayName;
  };

  IdentityAccount& NewAccount(bool anonymous);
  Outcome<IdentityAccount> SignInAs(const std::string& uid);
  StoredAccount* FindByEmail(const std::string& email);
  StoredAccount* FindBySocialId(const std::string& socialId);

  FakeScript<Call> m_script;
  engine::Lifetime m_lifetime;
  DependencyStatus m_dependencyStatus = DependencyStatus::Available;
  int64_t m_nowMs = 1767225600000;
  std::map<std::string, StoredAccount> m_accounts;  // by uid
  std::map<std::string, SocialUser> m_socialTokens;
  std::optional<std::string> m_currentUid;
  std::vector<Call> m_calls;
  std::vector<std::string> m_issuedTokens;
  std::map<std::string, std::string> m_heldTokens;  // by uid: the last one handed out
  int m_nextId = 1;
  int m_signOutCount = 0;
};

}  // namespace services
