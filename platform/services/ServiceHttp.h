#pragma once

#include <optional>
#include <string>

#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"
#include "platform/services/Outcome.h"
#include "platform/services/ServiceSettings.h"

namespace services {

// Requests to the hosted services and the reading of their replies. Every request goes over
// HTTPS with ordinary CA checks, the services' certificate file added as a trust anchor.
class ServiceHttp {
 public:
  static net::HttpRequest Get(const ServiceSettings& settings, std::string url,
                              const std::string& bearer = {});
  static net::HttpRequest PostJson(const ServiceSettings& settings, std::string url,
                                   std::string body, const std::string& bearer = {});

  // A 2xx reply gives nothing; anything else the service's error (its code and message when
  // the body carries them), "NETWORK_ERROR" without a reply, "HTTP_<status>" otherwise.
  static std::optional<ServiceError> ErrorOf(const net::HttpResponse& response);
};

}  // namespace services
