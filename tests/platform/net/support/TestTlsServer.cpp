/*
 * Makes an RSA key with a matching self-signed certificate, kept in memory and as a PEM file, and
 * runs an HTTPS server with them. The key pair owns the OpenSSL objects behind untyped pointers,
 * which keeps OpenSSL types out of the header, and lends them to the server's constructor. A
 * server is built, given its routes and then started; its destructor stops it and joins its
 * thread.
 */
#include "tests/platform/net/support/TestTlsServer.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "platform/net/PublicKeyPin.h"

namespace testing_net {

namespace {

EVP_PKEY* AsKey(void* key) {
  return static_cast<EVP_PKEY*>(key);
}
X509* AsCertificate(void* certificate) {
  return static_cast<X509*>(certificate);
}

// The context names this certificate as both issuer and subject, as fits a self-signed one.
// X509_add_ext stores a copy, so the extension made here is freed afterwards.
void AddExtension(X509* certificate, int nid, const char* value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
  if (!extension)
    throw std::runtime_error("test certificate extension");
  X509_add_ext(certificate, extension, -1);
  X509_EXTENSION_free(extension);
}

}  // namespace

TestKeyPair::TestKeyPair(int bits) {
  EVP_PKEY* key = EVP_RSA_gen(static_cast<unsigned int>(bits));
  if (!key)
    throw std::runtime_error("RSA key generation failed");
  m_key = key;
  X509* certificate = X509_new();
  m_certificate = certificate;
  // X.509 counts versions from zero: 2 means version 3, which is the one that allows extensions.
  X509_set_version(certificate, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
  // Starts an hour in the past, so the certificate is already valid when first used, and ends a
  // day ahead.
  X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
  X509_gmtime_adj(X509_getm_notAfter(certificate), 86400);
  X509_set_pubkey(certificate, key);
  X509_NAME* name = X509_get_subject_name(certificate);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  X509_set_issuer_name(certificate, name);
  // Clients compare the host in the URL with this entry, so it has to agree with the address in
  // BaseUrl.
  AddExtension(certificate, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
  AddExtension(certificate, NID_basic_constraints, "critical,CA:TRUE");
  // Signing comes after all the fields and extensions are set, because the signature covers them.
  if (X509_sign(certificate, key, EVP_sha256()) <= 0)
    throw std::runtime_error("sign failed");

  char pathTemplate[] = "/tmp/qm-test-cert-XXXXXX";
  // mkstemp replaces the six X characters in place, so it needs a writable array, from which the
  // real name is then read.
  const int fd = mkstemp(pathTemplate);
  if (fd < 0)
    throw std::runtime_error("temp file");
  FILE* file = fdopen(fd, "w");
  PEM_write_X509(file, certificate);
  fclose(file);
  m_pemPath = pathTemplate;
}

TestKeyPair::~TestKeyPair() {
  X509_free(AsCertificate(m_certificate));
  EVP_PKEY_free(AsKey(m_key));
  if (!m_pemPath.empty())
    std::remove(m_pemPath.c_str());
}

std::string TestKeyPair::Pkcs1Hex() const {
  unsigned char* der = nullptr;
  // For an RSA key this writes the bare PKCS #1 form, whereas i2d_PUBKEY would add the wrapper.
  const int length = i2d_PublicKey(AsKey(m_key), &der);
  std::string hex =
      net::PublicKeyPin::EncodeHex(std::span<const uint8_t>(der, static_cast<size_t>(length)));
  OPENSSL_free(der);
  return hex;
}

std::string TestKeyPair::CertificateDer() const {
  unsigned char* der = nullptr;
  const int length = i2d_X509(AsCertificate(m_certificate), &der);
  std::string bytes(reinterpret_cast<char*>(der), static_cast<size_t>(length));
  OPENSSL_free(der);
  return bytes;
}

TestTlsServer::TestTlsServer(const TestKeyPair& keys)
    : m_server(std::make_unique<httplib::SSLServer>(AsCertificate(keys.Certificate()),
                                                    AsKey(keys.Key()))) {
  if (!m_server->is_valid())
    throw std::runtime_error("test TLS server is not valid");
}

TestTlsServer::~TestTlsServer() {
  // Stopping makes listen_after_bind return; without it the join would wait for ever. There is no
  // thread if Start was not called.
  m_server->stop();
  if (m_thread && m_thread->joinable())
    m_thread->join();
}

void TestTlsServer::Start() {
  // Binding happens before the thread exists, so the port is known here and BaseUrl is right once
  // Start returns.
  m_port = m_server->bind_to_any_port("127.0.0.1");
  if (m_port <= 0)
    throw std::runtime_error("no loopback port");
  m_thread = std::make_unique<std::thread>([this] { m_server->listen_after_bind(); });
  // Holds the caller until the server is running, so requests can be sent straight after Start.
  while (!m_server->is_running())
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace testing_net
