#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace devserver {

// Thin wrappers over OpenSSL: random bytes, digests, encodings and the password hash.
class Crypto {
 public:
  static std::string RandomBytes(size_t count);
  static std::string RandomHex(size_t byteCount);
  static std::string Hex(std::string_view bytes, bool upperCase = false);
  static std::optional<std::string> FromHex(std::string_view hex);
  // The value of one hexadecimal digit of either case, or -1.
  static int HexDigitValue(char c);
  static std::string Base64Url(std::string_view bytes);
  static std::optional<std::string> FromBase64Url(std::string_view text);
  static std::string Sha256(std::string_view bytes);
  static std::string HmacSha256(std::string_view key, std::string_view message);
  static std::string Pbkdf2Sha256(std::string_view password, std::string_view salt, int iterations,
                                  size_t length = 32);
  // Comparison whose time does not depend on where the texts differ.
  static bool ConstantTimeEquals(std::string_view a, std::string_view b);
};

}  // namespace devserver
