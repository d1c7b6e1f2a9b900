/*
 * Converts between raw bytes and text forms and computes digests, with raw bytes carried in
 * std::string so that zero bytes are kept. The decoders return nullopt on malformed text, while
 * failures of the random source and of the key derivation throw. The digest functions return raw
 * bytes, which a caller passes to Hex when it needs text.
 */
#include "devserver/server/Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <stdexcept>

namespace devserver {

std::string Crypto::RandomBytes(size_t count) {
  std::string bytes(count, '\0');
  if (count > 0 &&
      RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(count)) != 1) {
    throw std::runtime_error("RAND_bytes failed");
  }
  return bytes;
}

std::string Crypto::RandomHex(size_t byteCount) {
  return Hex(RandomBytes(byteCount));
}

std::string Crypto::Hex(std::string_view bytes, bool upperCase) {
  const char* digits = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  // The unsigned type matters: a negative char would give a negative index. Byte 0xAF gives
  // indexes 10 and 15, so "af".
  for (unsigned char c : bytes) {
    text.push_back(digits[c >> 4]);
    text.push_back(digits[c & 15]);
  }
  return text;
}

int Crypto::HexDigitValue(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

std::optional<std::string> Crypto::FromHex(std::string_view hex) {
  // An odd digit count cannot make whole bytes. Empty text decodes to an empty string, not
  // nullopt.
  if (hex.size() % 2 != 0)
    return std::nullopt;
  std::string bytes;
  bytes.reserve(hex.size() / 2);
  for (size_t i = 0; i < hex.size(); i += 2) {
    int high = HexDigitValue(hex[i]);
    int low = HexDigitValue(hex[i + 1]);
    if (high < 0 || low < 0)
      return std::nullopt;
    bytes.push_back(static_cast<char>(high * 16 + low));
  }
  return bytes;
}

static constexpr std::string_view kBase64UrlAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

std::string Crypto::Base64Url(std::string_view bytes) {
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  auto byteAt = [&](size_t k) {
    return static_cast<uint32_t>(static_cast<unsigned char>(bytes[k]));
  };
  // Three bytes make 24 bits, read as four 6-bit indexes from the top: "Man" is 0x4D616E, indexes
  // 19, 22, 5 and 46, so "TWFu".
  for (; i + 2 < bytes.size(); i += 3) {
    uint32_t n = (byteAt(i) << 16) | (byteAt(i + 1) << 8) | byteAt(i + 2);
    for (int shift = 18; shift >= 0; shift -= 6)
      text.push_back(kBase64UrlAlphabet[(n >> shift) & 63]);
  }
  size_t rest = bytes.size() - i;
  // The tail is written without padding, its missing low bits as zero: the single byte 0xFF gives
  // indexes 63 and 48, so "_w".
  if (rest == 1) {
    uint32_t n = byteAt(i) << 16;
    text.push_back(kBase64UrlAlphabet[(n >> 18) & 63]);
    text.push_back(kBase64UrlAlphabet[(n >> 12) & 63]);
  } else if (rest == 2) {
    uint32_t n = (byteAt(i) << 16) | (byteAt(i + 1) << 8);
    text.push_back(kBase64UrlAlphabet[(n >> 18) & 63]);
    text.push_back(kBase64UrlAlphabet[(n >> 12) & 63]);
    text.push_back(kBase64UrlAlphabet[(n >> 6) & 63]);
  }
  return text;
}

// Accepts only unpadded text, as '=' is not in the alphabet. "_w" decodes to 0xFF, while "_x"
// leaves a set bit over and is refused.
std::optional<std::string> Crypto::FromBase64Url(std::string_view text) {
  // A lone last character carries 6 bits, too few for a byte.
  if (text.size() % 4 == 1)
    return std::nullopt;
  std::string bytes;
  uint32_t buffer = 0;
  int bits = 0;
  for (char c : text) {
    size_t value = kBase64UrlAlphabet.find(c);
    if (value == std::string_view::npos)
      return std::nullopt;
    // Fewer than 8 bits are pending between characters, so older bits may shift off the top of the
    // buffer without loss.
    buffer = (buffer << 6) | static_cast<uint32_t>(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes.push_back(static_cast<char>((buffer >> bits) & 0xFF));
    }
  }
  // Leftover bits must be zero, so every byte string has exactly one encoding.
  if ((buffer & ((1u << bits) - 1)) != 0)
    return std::nullopt;
  return bytes;
}

std::string Crypto::Sha256(std::string_view bytes) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
  return std::string(reinterpret_cast<char*>(digest), sizeof digest);
}

std::string Crypto::HmacSha256(std::string_view key, std::string_view message) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
       reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest, &length);
  // The buffer fits the largest digest, so the result is cut to the length HMAC reported, 32 bytes
  // for SHA-256.
  return std::string(reinterpret_cast<char*>(digest), length);
}

std::string Crypto::Pbkdf2Sha256(std::string_view password, std::string_view salt, int iterations,
                                 size_t length) {
  std::string derived(length, '\0');
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                        reinterpret_cast<const unsigned char*>(salt.data()),
                        static_cast<int>(salt.size()), iterations, EVP_sha256(),
                        static_cast<int>(length),
                        reinterpret_cast<unsigned char*>(derived.data())) != 1) {
    throw std::runtime_error("PBKDF2 failed");
  }
  return derived;
}

bool Crypto::ConstantTimeEquals(std::string_view a, std::string_view b) {
  // CRYPTO_memcmp reads the same count from both sides, so the sizes must match first; a size
  // mismatch returns at once.
  if (a.size() != b.size())
    return false;
  return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace devserver
