/*
 * Copies the named settings into a plain struct once, so later changes to the settings do not
 * reach a struct already made.
 */
#include "platform/services/ServiceSettings.h"

#include "platform/settings/Settings.h"

namespace services {

ServiceSettings ServiceSettings::From(const settings::Settings& settings) {
  ServiceSettings out;
  out.identityBaseUrl = settings.GetString("identity.baseUrl");
  out.socialBaseUrl = settings.GetString("social.baseUrl");
  out.socialUnattendedUser = settings.GetString("social.unattendedUserId");
  out.remoteConfigUrl = settings.GetString("remoteConfig.url");
  out.pushBaseUrl = settings.GetString("push.baseUrl");
  out.analyticsBaseUrl = settings.GetString("analytics.baseUrl");
  // ShortLinkClient appends "/shorten" or "/resolve" to this directly, so it is given without a
  // closing slash; remoteConfigUrl, in contrast, is requested as it stands.
  out.linksBaseUrl = settings.GetString("links.baseUrl");
  out.linksDomain = settings.GetString("links.domain");
  out.storeBaseUrl = settings.GetString("store.baseUrl");
  out.storeCurrency = settings.GetString("store.currency", out.storeCurrency);
  out.storeUnattendedSheet = settings.GetString("store.unattendedSheet");
  out.caFile = settings.GetString("tls.caFile");
  // Given in seconds, kept in milliseconds: 20 becomes 20000. The default is stated again here, so
  // changing the header's 15000 alone has no effect on this call.
  out.requestTimeoutMs = settings.GetInt("network.timeoutSeconds", 15) * 1000;
  out.pictureTimeoutMs = settings.GetInt("network.pictureTimeoutSeconds", 15) * 1000;
  out.maxPictureBytes = settings.GetInt("network.maxPictureBytes", out.maxPictureBytes);
  out.analyticsBatchDelayMs = settings.GetInt("analytics.batchDelayMs", out.analyticsBatchDelayMs);
  out.analyticsRetryDelayMs = settings.GetInt("analytics.retryDelayMs", out.analyticsRetryDelayMs);
  return out;
}

}  // namespace services
