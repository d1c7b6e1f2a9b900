#pragma once

#include <string>

namespace game {

// What the loading and sign-in steps start and read of the hosted services (analytics
// agents, identity and remote configuration, social network, notifications), in one place,
// so that each step can also be given its own source.
class StartupServices {
 public:
  StartupServices() = delete;

  // Starts, in this order, the second analytics agent, the identity service (which goes on
  // to the remote configuration), the social network and the notifications; none awaited.
  static void StartServices();
  // The hosted services are usable.
  static bool IsInit();
  // The remote configuration is applied.
  static bool IsFetchData();

  // A guest or e-mail sign-in has finished and its token has arrived.
  static bool IsAnonymousLoginReady();
  // The social-network sign-in is complete: identity signed in and picture loaded.
  static bool IsFacebookLoginReady();
  // This sign-in linked a social account to the guest account signed in before.
  static bool ConnectFBwithGuest();
  // The player's uid as the push service's external user id.
  static void SetExternalUserID(const std::string& uid);
};

}  // namespace game
