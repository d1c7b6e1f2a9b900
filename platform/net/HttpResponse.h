#pragma once

#include <string>

#include "platform/net/HttpHeaders.h"

namespace net {

enum class HttpOutcome {
  // A whole reply arrived; `status` holds its HTTP status.
  Completed,
  // No reply: no network, unknown host, refused, time-out, TLS failure, wrong key.
  NoReply,
  // A reply began but was not received whole (cut off, too large, bad encoding).
  Incomplete,
};

struct HttpResponse {
  HttpOutcome outcome = HttpOutcome::NoReply;
  long status = 0;
  HttpHeaders headers;  // of the final reply only
  std::string body;
  std::string error;  // what the HTTP library said, for diagnostics
};

}  // namespace net
