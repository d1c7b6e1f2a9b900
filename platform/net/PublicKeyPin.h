#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace net {

// The game server is trusted by its key alone. The pin is the hex of a PKCS #1
// RSAPublicKey (any key size); libcurl pins SubjectPublicKeyInfo hashes, so the key is
// wrapped and hashed here.
class PublicKeyPin {
 public:
  // "sha256//<base64 of SHA-256 of the SubjectPublicKeyInfo>", or nothing when the text
  // is not the hex of an RSA public key.
  static std::optional<std::string> CurlPinFromPkcs1Hex(std::string_view hex);
  // Upper-case hex of the PKCS #1 form of a DER certificate's RSA key; nothing for a
  // certificate that does not parse or holds another kind of key.
  static std::optional<std::string> Pkcs1HexOfCertificate(std::span<const uint8_t> der);

  static std::optional<std::string> DecodeHex(std::string_view hex);
  static std::string EncodeHex(std::span<const uint8_t> bytes);
};

}  // namespace net
