/*
 * Declares the token issuer and the claims that a successful check yields, with times in seconds.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace devserver {

// Held by reference below, so the full type isn't needed here.
class RsaKey;

struct IdTokenClaims {
  std::string uid;
  int64_t issuedAt = 0;
  int64_t expiresAt = 0;
  std::string signInProvider;
};

// ID tokens as RS256 JWTs: issue, verify (signature, expiry, issuer, audience) and the JWKS.
class IdTokenIssuer {
 public:
  static constexpr const char* kIssuer = "https://identity.quillmere.test";
  static constexpr const char* kAudience = "quillmere-dev";
  static constexpr int64_t kLifetimeSeconds = 3600;

  explicit IdTokenIssuer(const RsaKey& key);

  std::string Issue(const std::string& uid, const std::string& signInProvider, int64_t nowSeconds,
                    int64_t lifetimeSeconds = kLifetimeSeconds) const;
  // Returns nullopt for a refused token, without saying which check failed.
  std::optional<IdTokenClaims> Verify(const std::string& token, int64_t nowSeconds) const;
  nlohmann::ordered_json Jwks() const;
  const std::string& KeyId() const { return m_keyId; }

 private:
  // Not owned: the key must outlive the issuer.
  const RsaKey& m_key;
  std::string m_keyId;
};

}  // namespace devserver
