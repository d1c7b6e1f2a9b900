#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace devserver::game {

struct Receipt {
  std::string productId;
  std::string orderId;
  int64_t purchaseTime = 0;
};

// Checks the store emulator's purchase tokens:
// base64url(JSON {"productId","orderId","purchaseTime"}) + "." + hex(HMAC-SHA256(key, that
// base64url text)). The key is "<dataDir>/store-key" (32 random bytes as hex), made by whichever
// side needs it first.
class ReceiptVerifier {
 public:
  explicit ReceiptVerifier(const std::string& dataDir);
  // The receipt when the token is genuine; nullopt otherwise.
  std::optional<Receipt> Verify(const std::string& token) const;
  // Makes a token with this key (tests and tools).
  std::string Sign(const std::string& payloadJson) const;

  static std::string LoadOrCreateKey(const std::string& path);
  static std::optional<std::string> FromBase64Url(const std::string& text);
  static std::string ToBase64Url(const std::string& bytes);

 private:
  std::string m_keyHex;
  std::string m_keyBytes;
};

}  // namespace devserver::game
