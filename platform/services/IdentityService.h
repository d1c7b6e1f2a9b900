#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/Completion.h"

namespace services {

// Identity codes the game reacts to (others are shown or logged as they come).
namespace identity_errors {
// The social account of the credential already belongs to another account: sign in with the
// credential instead of linking it.
inline constexpr const char* kCredentialAlreadyInUse = "CREDENTIAL_ALREADY_IN_USE";
inline constexpr const char* kProviderAlreadyLinked = "PROVIDER_ALREADY_LINKED";
inline constexpr const char* kWrongPassword = "WRONG_PASSWORD";
inline constexpr const char* kEmailNotFound = "EMAIL_NOT_FOUND";
inline constexpr const char* kEmailExists = "EMAIL_EXISTS";
inline constexpr const char* kInvalidEmail = "INVALID_EMAIL";
inline constexpr const char* kWeakPassword = "WEAK_PASSWORD";
inline constexpr const char* kInvalidSocialToken = "INVALID_SOCIAL_TOKEN";
inline constexpr const char* kInvalidRefreshToken = "INVALID_REFRESH_TOKEN";
}  // namespace identity_errors

// Whether the hosted services can be used on this installation.
enum class DependencyStatus {
  Available,
  MissingConfiguration,  // a service address or the certificate file is not set or unreadable
  NoDataDirectory,       // nowhere to keep the signed-in account
};
std::string_view DependencyStatusName(DependencyStatus status);

// The provider names of an account.
namespace providers {
inline constexpr const char* kAnonymous = "anonymous";
inline constexpr const char* kPassword = "password";
inline constexpr const char* kSocial = "facebook.com";
}  // namespace providers

struct IdentityAccount {
  std::string uid;
  std::string displayName;
  std::string email;
  int64_t createdAtMs = 0;  // Unix ms
  bool isAnonymous = false;
  std::vector<std::string> providers;
  std::string socialId;  // the linked social-network user id, or ""
  bool operator==(const IdentityAccount&) const = default;
};

// A social-network sign-in turned into an identity credential. The token is a secret: never
// log or show it.
struct SocialCredential {
  std::string accessToken;
};

// The hosted identity service. Main thread only; every answer comes through its completion on
// the main thread. An account that signs in stays signed in across runs until SignOut.
class IdentityService {
 public:
  virtual ~IdentityService() = default;

  virtual void CheckDependencies(Completion<DependencyStatus> done) = 0;

  virtual void SignInAnonymously(Completion<IdentityAccount> done) = 0;
  // Creates the account and signs it in.
  virtual void CreateUserWithEmail(std::string email, std::string password,
                                   Completion<IdentityAccount> done) = 0;
  virtual void SignInWithEmail(std::string email, std::string password,
                               Completion<IdentityAccount> done) = 0;
  // Signs in the account linked to the credential's social account, making one if none is.
  virtual void SignInWithCredential(SocialCredential credential,
                                    Completion<IdentityAccount> done) = 0;
  // Links the credential to the signed-in account. Faults with kCredentialAlreadyInUse when
  // the social account belongs to another account (the signed-in one stays signed in).
  virtual void LinkWithCredential(SocialCredential credential,
                                  Completion<IdentityAccount> done) = 0;
  // Forgets the account at once; the service is told in the background.
  virtual void SignOut() = 0;

  // The signed-in account, as last answered by the service.
  virtual std::optional<IdentityAccount> CurrentAccount() const = 0;

  // The signed-in account's ID token (a secret). forceRefresh asks the service for a new one
  // instead of answering with the one held. Faults with errors::kNotSignedIn without account.
  virtual void GetIdToken(bool forceRefresh, Completion<std::string> done) = 0;
};

}  // namespace services
