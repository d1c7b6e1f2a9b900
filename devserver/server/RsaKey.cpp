/*
 * Wraps one OpenSSL private key: it is generated or read from PEM, then used to sign, verify and
 * export its public half. LoadOrCreate sends both a stored and a new key through the same PEM
 * parsing, so the result is what the file holds. The unique_ptr owns the key, while buffers and
 * contexts are freed within each method.
 */
#include "devserver/server/RsaKey.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <optional>
#include <stdexcept>

#include "devserver/server/DataDir.h"

namespace devserver {

void RsaKey::Deleter::operator()(EVP_PKEY* key) const {
  EVP_PKEY_free(key);
}

// Takes ownership of the key. Null is refused here, which is also how a failed EVP_RSA_gen in
// Generate is reported.
RsaKey::RsaKey(EVP_PKEY* key) : m_key(key) {
  if (!key)
    throw std::runtime_error("no RSA key");
}
RsaKey::RsaKey(RsaKey&&) noexcept = default;
RsaKey& RsaKey::operator=(RsaKey&&) noexcept = default;
RsaKey::~RsaKey() = default;

RsaKey RsaKey::Generate() {
  return RsaKey(EVP_RSA_gen(2048));
}

RsaKey RsaKey::LoadOrCreate(const DataDir& dir, const std::string& fileName,
                            const std::function<RsaKey()>& generate) {
  // Generating costs tens to hundreds of milliseconds: only when the file is missing. A second
  // process racing to create it keeps whichever key was written first.
  std::optional<std::string> existing = dir.Read(fileName);
  std::string pem = existing ? *existing : dir.CreateOnce(fileName, generate().PrivatePem(), 0600);
  // The BIO reads pem's memory without copying it, so pem must stay alive and unchanged until the
  // BIO is freed.
  BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
  EVP_PKEY* key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
  BIO_free(bio);
  // A readable key of another kind, such as an elliptic-curve one, is refused as well.
  // EVP_PKEY_free accepts null, so one branch serves both cases.
  if (!key || EVP_PKEY_get_base_id(key) != EVP_PKEY_RSA) {
    EVP_PKEY_free(key);
    throw std::runtime_error("bad RSA key in " + dir.PathOf(fileName).string());
  }
  return RsaKey(key);
}

std::string RsaKey::PrivatePem() const {
  BIO* bio = BIO_new(BIO_s_mem());
  // No cipher and no passphrase: the PEM is written unencrypted.
  PEM_write_bio_PrivateKey(bio, m_key.get(), nullptr, nullptr, 0, nullptr, nullptr);
  char* data = nullptr;
  long length = BIO_get_mem_data(bio, &data);
  // BIO_get_mem_data points into the BIO's own buffer, so the bytes are copied out before
  // BIO_free.
  std::string pem(data, static_cast<size_t>(length));
  BIO_free(bio);
  return pem;
}

std::string RsaKey::Pkcs1PublicDer() const {
  unsigned char* der = nullptr;
  // With a null output pointer OpenSSL allocates the buffer itself, hence OPENSSL_free below.
  int length = i2d_PublicKey(m_key.get(), &der);
  if (length <= 0)
    throw std::runtime_error("i2d_PublicKey failed");
  std::string bytes(reinterpret_cast<char*>(der), static_cast<size_t>(length));
  OPENSSL_free(der);
  return bytes;
}

static std::string BigNumberParam(EVP_PKEY* key, const char* name) {
  BIGNUM* number = nullptr;
  if (EVP_PKEY_get_bn_param(key, name, &number) != 1)
    throw std::runtime_error("no RSA param");
  // Big-endian with no leading zero bytes: an exponent of 65537 gives the three bytes 01 00 01.
  std::string bytes(static_cast<size_t>(BN_num_bytes(number)), '\0');
  BN_bn2bin(number, reinterpret_cast<unsigned char*>(bytes.data()));
  BN_free(number);
  return bytes;
}

std::string RsaKey::ModulusBytes() const {
  return BigNumberParam(m_key.get(), OSSL_PKEY_PARAM_RSA_N);
}
std::string RsaKey::ExponentBytes() const {
  return BigNumberParam(m_key.get(), OSSL_PKEY_PARAM_RSA_E);
}

std::string RsaKey::SignSha256(std::string_view message) const {
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  size_t length = 0;
  std::string signature;
  // The first EVP_DigestSign call has no output buffer and only reports the largest signature
  // size; the second writes the signature and sets length to the bytes used.
  if (EVP_DigestSignInit(context, nullptr, EVP_sha256(), nullptr, m_key.get()) == 1 &&
      EVP_DigestSign(context, nullptr, &length,
                     reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1) {
    signature.resize(length);
    if (EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &length,
                       reinterpret_cast<const unsigned char*>(message.data()),
                       message.size()) != 1) {
      signature.clear();
    }
    signature.resize(length);
  }
  EVP_MD_CTX_free(context);
  if (signature.empty())
    throw std::runtime_error("RSA signing failed");
  return signature;
}

// A wrong signature and an OpenSSL error both give false, since only a return value of exactly 1
// counts as valid.
bool RsaKey::VerifySha256(std::string_view message, std::string_view signature) const {
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  bool valid =
      EVP_DigestVerifyInit(context, nullptr, EVP_sha256(), nullptr, m_key.get()) == 1 &&
      EVP_DigestVerify(context, reinterpret_cast<const unsigned char*>(signature.data()),
                       signature.size(), reinterpret_cast<const unsigned char*>(message.data()),
                       message.size()) == 1;
  EVP_MD_CTX_free(context);
  return valid;
}

}  // namespace devserver
