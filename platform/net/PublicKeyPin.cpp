#include "platform/net/PublicKeyPin.h"

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <vector>

namespace net {

namespace {

struct PkeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct X509Free {
  void operator()(X509* certificate) const { X509_free(certificate); }
};
struct OpensslFree {
  void operator()(unsigned char* bytes) const { OPENSSL_free(bytes); }
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<std::string> PublicKeyPin::DecodeHex(std::string_view hex) {
  if (hex.empty() || hex.size() % 2 != 0)
    return std::nullopt;
  std::string bytes;
  bytes.reserve(hex.size() / 2);
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int high = HexDigit(hex[i]);
    const int low = HexDigit(hex[i + 1]);
    if (high < 0 || low < 0)
      return std::nullopt;
    bytes.push_back(static_cast<char>(high * 16 + low));
  }
  return bytes;
}

std::string PublicKeyPin::EncodeHex(std::span<const uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    hex.push_back(kDigits[b >> 4]);
    hex.push_back(kDigits[b & 0xF]);
  }
  return hex;
}

std::optional<std::string> PublicKeyPin::CurlPinFromPkcs1Hex(std::string_view hex) {
  auto der = DecodeHex(hex);
  if (!der)
    return std::nullopt;
  const auto* cursor = reinterpret_cast<const unsigned char*>(der->data());
  std::unique_ptr<EVP_PKEY, PkeyFree> key(
      d2i_PublicKey(EVP_PKEY_RSA, nullptr, &cursor, static_cast<long>(der->size())));
  if (!key || cursor != reinterpret_cast<const unsigned char*>(der->data()) + der->size()) {
    return std::nullopt;
  }
  unsigned char* spki = nullptr;
  const int spkiLength = i2d_PUBKEY(key.get(), &spki);
  if (spkiLength <= 0)
    return std::nullopt;
  std::unique_ptr<unsigned char, OpensslFree> spkiOwner(spki);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int digestLength = 0;
  if (EVP_Digest(spki, static_cast<size_t>(spkiLength), digest, &digestLength, EVP_sha256(),
                 nullptr) != 1) {
    return std::nullopt;
  }
  std::vector<unsigned char> base64(4 * ((digestLength + 2) / 3) + 1);
  const int base64Length = EVP_EncodeBlock(base64.data(), digest, static_cast<int>(digestLength));
  return "sha256//" +
         std::string(reinterpret_cast<char*>(base64.data()), static_cast<size_t>(base64Length));
}

std::optional<std::string> PublicKeyPin::Pkcs1HexOfCertificate(std::span<const uint8_t> der) {
  const unsigned char* cursor = der.data();
  std::unique_ptr<X509, X509Free> certificate(
      d2i_X509(nullptr, &cursor, static_cast<long>(der.size())));
  if (!certificate)
    return std::nullopt;
  EVP_PKEY* key = X509_get0_pubkey(certificate.get());
  if (!key || EVP_PKEY_get_base_id(key) != EVP_PKEY_RSA)
    return std::nullopt;
  unsigned char* pkcs1 = nullptr;
  const int length = i2d_PublicKey(key, &pkcs1);
  if (length <= 0)
    return std::nullopt;
  std::unique_ptr<unsigned char, OpensslFree> owner(pkcs1);
  return EncodeHex(std::span<const uint8_t>(pkcs1, static_cast<size_t>(length)));
}

}  // namespace net
