/*
 * Hashes bytes with OpenSSL and checks them against a hash given as text, which Matches does by
 * comparing hex digits from Hex.
 */
#include "platform/assets/Sha256.h"

#include <openssl/evp.h>

#include <cctype>

namespace assets {

std::string Sha256::Hex(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(length * 2);
  for (unsigned int i = 0; i < length; ++i) {
    hex += kDigits[digest[i] >> 4];
    hex += kDigits[digest[i] & 0xF];
  }
  return hex;
}

bool Sha256::Matches(std::string_view bytes, std::string_view expectedHex) {
  // 32 digest bytes make 64 digits, and this check keeps expectedHex[i] in range below. Only the
  // expected side is lowered, since Hex writes lower case.
  if (expectedHex.size() != 64)
    return false;
  const std::string actual = Hex(bytes);
  for (size_t i = 0; i < actual.size(); ++i) {
    if (actual[i] != std::tolower(static_cast<unsigned char>(expectedHex[i])))
      return false;
  }
  return true;
}

}  // namespace assets
