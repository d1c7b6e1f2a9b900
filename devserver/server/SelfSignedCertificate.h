#pragma once
#include <memory>
#include <string>

typedef struct x509_st X509;

namespace devserver {

class DataDir;
class RsaKey;

// The TLS certificate for 127.0.0.1 and localhost, self-signed with the server key. Clients pin
// the key, not the certificate, so it is made once and kept beside the key.
class SelfSignedCertificate {
 public:
  static SelfSignedCertificate LoadOrCreate(const DataDir& dir, const std::string& fileName,
                                            const RsaKey& key);
  SelfSignedCertificate(SelfSignedCertificate&&) noexcept;
  ~SelfSignedCertificate();

  X509* Get() const { return m_certificate.get(); }
  std::string Pem() const;

 private:
  struct Deleter {
    void operator()(X509* certificate) const;
  };
  explicit SelfSignedCertificate(X509* certificate);
  static X509* Create(const RsaKey& key);
  std::unique_ptr<X509, Deleter> m_certificate;
};

}  // namespace devserver
