#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/net/HttpHeaders.h"

namespace net {

enum class HttpMethod { Get, Post, Put, Delete };

// One exchange to make. Built once, sent once.
struct HttpRequest {
  HttpMethod method = HttpMethod::Get;
  std::string url;
  // Sent in this order. The transport adds nothing but what HTTP needs: no Content-Type of
  // its own, no "Expect".
  HttpHeaders headers;
  std::string body;
  // Whole-exchange limit; 0 means none.
  int64_t timeoutMs = 0;
  // The hex of the server's PKCS #1 RSA public key. When set, only a server holding this key
  // is talked to (CA and host-name checks are replaced by it) and only over HTTPS. An
  // unusable value fails the exchange; it never turns the check off.
  std::string pinnedRsaKeyHex;
  bool pinned = false;
  // Extra trust anchors for normal CA checks (tests use it for their own CA).
  std::string caFile;
  // Replies larger than this end as incomplete: outside input is bounded.
  size_t maxBodyBytes = 16 * 1024 * 1024;
  // The body of the reply is thrown away as it arrives.
  bool discardBody = false;
  // Diagnostic output of the HTTP library; it prints tokens, so only tests may set it.
  bool verbose = false;
};

}  // namespace net
