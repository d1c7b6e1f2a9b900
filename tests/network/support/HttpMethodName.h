#pragma once

#include "platform/net/HttpRequest.h"

namespace testing_net {

// The method as it stands on the wire, for tests that record or match requests by text.
inline const char* HttpMethodName(net::HttpMethod method) {
  switch (method) {
    case net::HttpMethod::Get:
      return "GET";
    case net::HttpMethod::Post:
      return "POST";
    case net::HttpMethod::Put:
      return "PUT";
    case net::HttpMethod::Delete:
      return "DELETE";
  }
  return "?";
}

}  // namespace testing_net
