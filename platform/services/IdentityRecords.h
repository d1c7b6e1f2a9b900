/*
 * Maps the identity service's JSON onto structs. Each Visit names every field of its struct once,
 * and since Self may be const or not, one list can serve both reading and writing. AccountRecord
 * is nested in the session reply and in the kept file, and converts to and from the
 * IdentityAccount that callers see.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/IdentityService.h"

namespace services {

// The identity emulator's account record.
struct AccountRecord {
  std::string uid;
  std::string displayName;
  std::string email;
  std::string facebookId;
  bool isAnonymous = false;
  int64_t createdAt = 0;
  std::vector<std::string> providers;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("uid", self.uid);
    visit("displayName", self.displayName);
    visit("email", self.email);
    visit("facebookId", self.facebookId);
    visit("isAnonymous", self.isAnonymous);
    visit("createdAt", self.createdAt);
    visit("providers", self.providers);
  }

  // Filled by position, in the field order of IdentityAccount and not of this record; two strings
  // exchanged here would still compile. createdAt is passed on unscaled, as Unix ms.
  IdentityAccount ToAccount() const {
    return IdentityAccount{uid, displayName, email, createdAt, isAnonymous, providers, facebookId};
  }
  static AccountRecord From(const IdentityAccount& account) {
    return AccountRecord{account.uid,      account.displayName, account.email,
                         account.socialId, account.isAnonymous, account.createdAtMs,
                         account.providers};
  }
};

// A session reply: a fresh ID token, the refresh token and the account.
struct SessionRecord {
  std::string uid;
  std::string idToken;
  std::string refreshToken;
  // Lifetime in seconds, unlike createdAt, which is in ms.
  int64_t expiresIn = 0;
  bool isNewUser = false;
  std::optional<AccountRecord> account;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("uid", self.uid);
    visit("idToken", self.idToken);
    visit("refreshToken", self.refreshToken);
    visit("expiresIn", self.expiresIn);
    visit("isNewUser", self.isNewUser);
    visit("account", self.account);
  }
};

// What the data directory keeps of a signed-in account (a private file).
struct StoredSessionRecord {
  std::string refreshToken;
  std::optional<AccountRecord> account;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    // Later runs read these keys back, so renaming one would make files already kept useless as a
    // sign-in.
    visit("refreshToken", self.refreshToken);
    visit("account", self.account);
  }
};

}  // namespace services
