/*
 * Builds, stores and reloads a self-signed X.509 certificate for the local host. LoadOrCreate
 * parses the stored PEM, or the PEM of a new certificate when there is none, then compares its
 * public key with the given RsaKey and replaces the file if they differ. Create does the building
 * and returns a raw pointer that the constructor takes over.
 */
#include "devserver/server/SelfSignedCertificate.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <optional>
#include <stdexcept>

#include "devserver/server/Crypto.h"
#include "devserver/server/DataDir.h"
#include "devserver/server/RsaKey.h"

namespace devserver {

void SelfSignedCertificate::Deleter::operator()(X509* certificate) const {
  X509_free(certificate);
}

SelfSignedCertificate::SelfSignedCertificate(X509* certificate) : m_certificate(certificate) {
  if (!certificate)
    throw std::runtime_error("no certificate");
}
SelfSignedCertificate::SelfSignedCertificate(SelfSignedCertificate&&) noexcept = default;
SelfSignedCertificate::~SelfSignedCertificate() = default;

static void AddExtension(X509* certificate, int nid, const char* value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  // The certificate is passed as both issuer and subject, as it signs itself.
  X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
  if (!extension)
    throw std::runtime_error("bad certificate extension");
  // Position -1 appends. The certificate keeps its own copy, so the extension is freed here.
  X509_add_ext(certificate, extension, -1);
  X509_EXTENSION_free(extension);
}

X509* SelfSignedCertificate::Create(const RsaKey& key) {
  X509* certificate = X509_new();
  // The field counts from zero: 2 means X.509 version 3, the version that allows extensions.
  X509_set_version(certificate, 2);
  std::string serial = Crypto::RandomBytes(16);
  // Clearing the top bit keeps the serial within 16 bytes, as DER would put a zero byte before a
  // leading byte such as 0xF3; here that becomes 0x73.
  serial[0] = static_cast<char>(serial[0] & 0x7F);
  BIGNUM* serialNumber =
      BN_bin2bn(reinterpret_cast<const unsigned char*>(serial.data()), 16, nullptr);
  BN_to_ASN1_INTEGER(serialNumber, X509_get_serialNumber(certificate));
  BN_free(serialNumber);
  // Valid from a day ago, so a client whose clock runs somewhat behind still accepts it, until
  // 3650 days from now.
  X509_gmtime_adj(X509_getm_notBefore(certificate), -24 * 3600);
  X509_gmtime_adj(X509_getm_notAfter(certificate), 10L * 365 * 24 * 3600);
  X509_set_pubkey(certificate, key.Get());
  X509_NAME* name = X509_get_subject_name(certificate);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("localhost"), -1, -1, 0);
  // Issuer equal to subject marks it as self-signed; the name must be complete before it is copied
  // here.
  X509_set_issuer_name(certificate, name);
  // Clients match the host against these entries, and an address needs an IP entry rather than a
  // DNS one.
  AddExtension(certificate, NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1");
  AddExtension(certificate, NID_basic_constraints, "critical,CA:FALSE");
  // Signing comes last because the signature covers all the fields and extensions set above.
  if (X509_sign(certificate, key.Get(), EVP_sha256()) == 0) {
    X509_free(certificate);
    throw std::runtime_error("certificate signing failed");
  }
  return certificate;
}

SelfSignedCertificate SelfSignedCertificate::LoadOrCreate(const DataDir& dir,
                                                          const std::string& fileName,
                                                          const RsaKey& key) {
  std::optional<std::string> existing = dir.Read(fileName);
  std::string pem = existing
                        ? *existing
                        : dir.CreateOnce(fileName, SelfSignedCertificate(Create(key)).Pem(), 0644);
  BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
  X509* certificate = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
  BIO_free(bio);
  if (!certificate)
    throw std::runtime_error("bad certificate " + dir.PathOf(fileName).string());
  // A certificate left from an earlier key would fail every pin check: make a new one.
  EVP_PKEY* certificateKey = X509_get0_pubkey(certificate);
  if (!certificateKey || EVP_PKEY_eq(certificateKey, key.Get()) != 1) {
    X509_free(certificate);
    SelfSignedCertificate fresh(Create(key));
    // CreateOnce would keep the file already there; this call has to replace it.
    dir.WriteAtomically(fileName, fresh.Pem(), 0644);
    return fresh;
  }
  return SelfSignedCertificate(certificate);
}

std::string SelfSignedCertificate::Pem() const {
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(bio, m_certificate.get());
  char* data = nullptr;
  long length = BIO_get_mem_data(bio, &data);
  std::string pem(data, static_cast<size_t>(length));
  BIO_free(bio);
  return pem;
}

}  // namespace devserver
