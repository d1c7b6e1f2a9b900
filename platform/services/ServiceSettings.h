#pragma once

#include <cstdint>
#include <string>

namespace settings {
class Settings;
}

namespace services {

// Where the hosted services are, from the settings (the devserver's overlay names them all).
struct ServiceSettings {
  std::string identityBaseUrl;        // identity.baseUrl
  std::string socialBaseUrl;          // social.baseUrl (the Graph host, pictures included)
  std::string socialUnattendedUser;   // social.unattendedUserId: login without a chooser
  std::string remoteConfigUrl;        // remoteConfig.url
  std::string pushBaseUrl;            // push.baseUrl
  std::string analyticsBaseUrl;       // analytics.baseUrl
  std::string linksBaseUrl;           // links.baseUrl
  std::string linksDomain;            // links.domain: the app's link domain at the service
  std::string storeBaseUrl;           // store.baseUrl: the app store
  std::string storeCurrency = "USD";  // store.currency: the player's store currency
  // store.unattendedSheet: "confirm" or "cancel" answers the purchase sheet without a player
  // (unattended runs); empty waits for the player.
  std::string storeUnattendedSheet;
  // The services' certificate file (tls.caFile): an extra trust anchor for ordinary CA checks.
  std::string caFile;
  int64_t requestTimeoutMs = 15000;  // network.timeoutSeconds
  int64_t pictureTimeoutMs = 15000;  // network.pictureTimeoutSeconds
  int64_t maxPictureBytes = 4 * 1024 * 1024;
  // Analytics: how long events gather before a batch goes, and the first retry delay after a
  // failed one (doubling up to a minute).
  int64_t analyticsBatchDelayMs = 500;   // analytics.batchDelayMs
  int64_t analyticsRetryDelayMs = 1000;  // analytics.retryDelayMs

  static ServiceSettings From(const settings::Settings& settings);
};

}  // namespace services
