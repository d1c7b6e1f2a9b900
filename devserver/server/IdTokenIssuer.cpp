/*
 * Signs identity claims into three-part tokens and checks such tokens with the same key. Issue
 * joins the encoded header and payload with a dot and signs that exact text; Verify splits at the
 * dots, checks the header, then the signature, and only then reads the claims. The key id from the
 * constructor ties them together: Issue writes it, Verify demands it, and Jwks publishes it beside
 * the public key.
 */
#include "devserver/server/IdTokenIssuer.h"

#include "devserver/server/Crypto.h"
#include "devserver/server/RsaKey.h"

namespace devserver {

// The id is the first 16 hex digits of a hash of the public key, so it stays the same for as long
// as the key does, without being stored.
IdTokenIssuer::IdTokenIssuer(const RsaKey& key)
    : m_key(key), m_keyId(Crypto::Hex(Crypto::Sha256(key.Pkcs1PublicDer())).substr(0, 16)) {}

// Times are in seconds: issued at 1000 with a lifetime of 3600, the token expires at 4600.
std::string IdTokenIssuer::Issue(const std::string& uid, const std::string& signInProvider,
                                 int64_t nowSeconds, int64_t lifetimeSeconds) const {
  nlohmann::ordered_json header = {{"alg", "RS256"}, {"kid", m_keyId}, {"typ", "JWT"}};
  nlohmann::ordered_json payload = {{"iss", kIssuer},
                                    {"aud", kAudience},
                                    {"sub", uid},
                                    {"user_id", uid},
                                    {"iat", nowSeconds},
                                    {"exp", nowSeconds + lifetimeSeconds},
                                    {"auth_time", nowSeconds},
                                    {"sign_in_provider", signInProvider}};
  std::string signingInput =
      Crypto::Base64Url(header.dump()) + "." + Crypto::Base64Url(payload.dump());
  return signingInput + "." + Crypto::Base64Url(m_key.SignSha256(signingInput));
}

static std::optional<nlohmann::json> DecodeJsonPart(const std::string& part) {
  auto bytes = Crypto::FromBase64Url(part);
  if (!bytes)
    return std::nullopt;
  auto json = nlohmann::json::parse(*bytes, nullptr, false);
  if (json.is_discarded() || !json.is_object())
    return std::nullopt;
  return json;
}

// The kind is checked first because get<std::string>() throws on a number or null; here such a
// member simply doesn't match.
static bool HasString(const nlohmann::json& object, const char* name, const std::string& value) {
  auto it = object.find(name);
  return it != object.end() && it->is_string() && it->get<std::string>() == value;
}

static std::optional<int64_t> IntegerMember(const nlohmann::json& object, const char* name) {
  auto it = object.find(name);
  if (it == object.end() || !it->is_number_integer())
    return std::nullopt;
  return it->get<int64_t>();
}

std::optional<IdTokenClaims> IdTokenIssuer::Verify(const std::string& token,
                                                   int64_t nowSeconds) const {
  size_t firstDot = token.find('.');
  // Exactly two dots are required: "a.b" and "a.b.c.d" both fail.
  size_t secondDot = firstDot == std::string::npos ? firstDot : token.find('.', firstDot + 1);
  if (secondDot == std::string::npos || token.find('.', secondDot + 1) != std::string::npos) {
    return std::nullopt;
  }
  auto header = DecodeJsonPart(token.substr(0, firstDot));
  auto payload = DecodeJsonPart(token.substr(firstDot + 1, secondDot - firstDot - 1));
  auto signature = Crypto::FromBase64Url(token.substr(secondDot + 1));
  // Only RS256 with our key id: "none" and HMAC variants are refused before any other check.
  if (!header || !payload || !signature || !HasString(*header, "alg", "RS256") ||
      !HasString(*header, "kid", m_keyId)) {
    return std::nullopt;
  }
  // Checked over the received text, since dumping the parsed JSON again could change spacing or
  // order and so the signed bytes.
  if (!m_key.VerifySha256(token.substr(0, secondDot), *signature))
    return std::nullopt;
  auto expiresAt = IntegerMember(*payload, "exp");
  auto issuedAt = IntegerMember(*payload, "iat");
  auto subject = payload->find("sub");
  // There is no leeway: an exp of 4600 passes at 4599 and fails at 4600. iat must be an integer
  // but isn't compared with the clock.
  if (!HasString(*payload, "iss", kIssuer) || !HasString(*payload, "aud", kAudience) ||
      !expiresAt || !issuedAt || *expiresAt <= nowSeconds || subject == payload->end() ||
      !subject->is_string() || subject->get<std::string>().empty()) {
    return std::nullopt;
  }
  IdTokenClaims claims;
  claims.uid = subject->get<std::string>();
  claims.issuedAt = *issuedAt;
  claims.expiresAt = *expiresAt;
  // Optional: if it is missing or not a string, the token still passes and signInProvider stays
  // empty.
  auto provider = payload->find("sign_in_provider");
  if (provider != payload->end() && provider->is_string())
    claims.signInProvider = *provider;
  return claims;
}

nlohmann::ordered_json IdTokenIssuer::Jwks() const {
  nlohmann::ordered_json key = {{"kty", "RSA"},
                                {"alg", "RS256"},
                                {"use", "sig"},
                                {"kid", m_keyId},
                                {"n", Crypto::Base64Url(m_key.ModulusBytes())},
                                {"e", Crypto::Base64Url(m_key.ExponentBytes())}};
  // array() is spelled out because braces around a single value can be read as a copy of it and
  // not as a list.
  return {{"keys", nlohmann::ordered_json::array({key})}};
}

}  // namespace devserver
