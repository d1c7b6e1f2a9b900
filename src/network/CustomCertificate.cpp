#include "src/network/CustomCertificate.h"

#include "platform/net/HttpHeaders.h"
#include "platform/net/PublicKeyPin.h"

namespace game {

bool CustomCertificate::ValidateCertificate(std::span<const uint8_t> certificateDer) const {
  auto key = net::PublicKeyPin::Pkcs1HexOfCertificate(certificateDer);
  // Hex digits compare ignoring case, so a pin pasted in lower case still works.
  return key && !PUB_KEY.empty() && net::HttpHeaders::NamesEqual(*key, PUB_KEY);
}

void CustomCertificate::AttachTo(net::HttpRequest& request) const {
  request.pinned = true;
  request.pinnedRsaKeyHex = PUB_KEY;
}

}  // namespace game
