#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/DecodedImage.h"
#include "platform/services/Completion.h"

namespace services {

// A login of the social network. The token is a secret: never log or show it.
struct SocialAccessToken {
  std::string token;
  std::string userId;
  int64_t expiresAtMs = 0;  // Unix ms
  std::vector<std::string> grantedPermissions;
};

// One of the emulator's test users that the game's own login chooser offers.
struct SocialTestUser {
  std::string id;
  std::string name;
  std::string firstName;
  std::string lastName;
  bool operator==(const SocialTestUser&) const = default;
};

// The social network's client. There is no login screen of its own: the game shows the test
// users (TestUsers) in a chooser page and logs in as the one picked (LogInAs), or reports a
// cancel itself; UnattendedUserId names the user a setting picks for runs without a player.
// The login is kept across runs until LogOut. Main thread only.
class SocialNetwork {
 public:
  virtual ~SocialNetwork() = default;

  virtual void Init(Completion<Nothing> done) = 0;
  virtual bool IsInitialized() const = 0;
  // Reports an app start to the network (recorded).
  virtual void ActivateApp() = 0;

  virtual bool IsLoggedIn() const = 0;
  virtual std::optional<SocialAccessToken> CurrentAccessToken() const = 0;

  virtual void TestUsers(Completion<std::vector<SocialTestUser>> done) = 0;
  // The test user of the setting "social.unattendedUserId", if any.
  virtual std::optional<std::string> UnattendedUserId() const = 0;
  virtual void LogInAs(std::string userId, std::vector<std::string> permissions,
                       Completion<SocialAccessToken> done) = 0;

  // A Graph query such as "/me?fields=name,first_name,last_name,friends" with the current
  // token; the answer's JSON text.
  virtual void GraphGet(std::string pathAndQuery, Completion<std::string> done) = 0;
  // The picture of a user (decimal id only) of the given size ("small", "normal", "large"),
  // decoded; bounded by the picture time-out.
  virtual void DownloadPicture(std::string userId, std::string type,
                               Completion<net::DecodedImage> done) = 0;

  virtual void LogOut() = 0;
};

}  // namespace services
