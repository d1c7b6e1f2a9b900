/*
 * Checks two conversions of an RSA public key: from a certificate to PKCS #1 hex, and from that
 * hex to the pin text libcurl takes, a base64 SHA-256 of the key in its SubjectPublicKeyInfo
 * wrapping. Fresh key pairs supply the input, and OpenSSL works out the expected pin separately.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <cctype>
#include <string>
#include <vector>

#include "platform/net/PublicKeyPin.h"
#include "tests/platform/net/support/TestTlsServer.h"

namespace {

// Views the string's bytes without copying them, so the span must not outlive the string.
std::span<const uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

TEST(PublicKeyPinTest, ReadsTheCertificateKeyInItsPkcs1Form) {
  testing_net::TestKeyPair keys(1024);
  auto hex = net::PublicKeyPin::Pkcs1HexOfCertificate(Bytes(keys.CertificateDer()));
  ASSERT_TRUE(hex);
  EXPECT_EQ(*hex, keys.Pkcs1Hex());
  // 30 81 89 opens a sequence of 137 bytes, which with these three makes 140, or 280 hex digits;
  // the 02 after them begins the modulus.
  EXPECT_EQ(hex->size(), 280u) << "a 1024-bit key is 140 bytes of PKCS #1";
  EXPECT_EQ(hex->substr(0, 8), "30818902") << "a bare RSAPublicKey, not the SPKI wrapper";
}

TEST(PublicKeyPinTest, PinIsTheHashOfTheWrappedKeyForAnyKeySize) {
  for (int bits : {1024, 2048}) {
    testing_net::TestKeyPair keys(bits);
    auto pin = net::PublicKeyPin::CurlPinFromPkcs1Hex(keys.Pkcs1Hex());
    ASSERT_TRUE(pin);
    // Independently: SHA-256 over the SubjectPublicKeyInfo of the same key.
    unsigned char* spki = nullptr;
    // Starting from a null pointer, OpenSSL allocates the buffer, hence the OPENSSL_free below.
    const int length = i2d_PUBKEY(static_cast<EVP_PKEY*>(keys.Key()), &spki);
    unsigned char digest[32];
    unsigned int digestLength = 0;
    EVP_Digest(spki, static_cast<size_t>(length), digest, &digestLength, EVP_sha256(), nullptr);
    OPENSSL_free(spki);
    // 32 bytes become 44 base64 characters and a closing zero, which 64 bytes can hold.
    unsigned char base64[64] = {};
    EVP_EncodeBlock(base64, digest, 32);
    EXPECT_EQ(*pin, "sha256//" + std::string(reinterpret_cast<char*>(base64)));
    std::string lower = keys.Pkcs1Hex();
    for (char& c : lower)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(net::PublicKeyPin::CurlPinFromPkcs1Hex(lower), pin);
  }
}

TEST(PublicKeyPinTest, TextThatIsNoRsaKeyGivesNoPin) {
  testing_net::TestKeyPair keys(1024);
  const std::string good = keys.Pkcs1Hex();
  // The last two are a real key with one byte cut off or added, so the text must be exactly one
  // key with nothing left over.
  for (const std::string& bad : {std::string(), std::string("ABC"), std::string("ZZ"),
                                 good.substr(0, good.size() - 2), good + "00"}) {
    EXPECT_FALSE(net::PublicKeyPin::CurlPinFromPkcs1Hex(bad)) << bad;
  }
  EXPECT_FALSE(net::PublicKeyPin::Pkcs1HexOfCertificate(Bytes("not a certificate")));
}

}  // namespace
