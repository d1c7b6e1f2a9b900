#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/net/HttpRequest.h"

namespace game {

// The server-certificate check of every game-server request: a certificate is accepted only
// when its public key, as the upper-case hex of its PKCS #1 DER form, equals PUB_KEY (the
// pinned key of the server in use, a setting). CA and host checks are off: exactly "accept
// only this key".
class CustomCertificate {
 public:
  explicit CustomCertificate(std::string pubKey) : PUB_KEY(std::move(pubKey)) {}

  bool ValidateCertificate(std::span<const uint8_t> certificateDer) const;
  // Makes the transport enforce the check on the request.
  void AttachTo(net::HttpRequest& request) const;

  const std::string PUB_KEY;
};

}  // namespace game
