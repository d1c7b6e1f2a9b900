#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

typedef struct evp_pkey_st EVP_PKEY;

namespace devserver {

class DataDir;

// A 2048-bit RSA key kept as PEM in the data directory (0600), generated on first use.
class RsaKey {
 public:
  // The key in the file; a new one from `generate` (written there) only when there is none.
  static RsaKey LoadOrCreate(const DataDir& dir, const std::string& fileName,
                             const std::function<RsaKey()>& generate = Generate);
  static RsaKey Generate();

  RsaKey(RsaKey&&) noexcept;
  RsaKey& operator=(RsaKey&&) noexcept;
  ~RsaKey();

  EVP_PKEY* Get() const { return m_key.get(); }
  std::string PrivatePem() const;
  // DER of the PKCS #1 RSAPublicKey (modulus and exponent), the form the client pins.
  std::string Pkcs1PublicDer() const;
  std::string ModulusBytes() const;
  std::string ExponentBytes() const;

  std::string SignSha256(std::string_view message) const;
  bool VerifySha256(std::string_view message, std::string_view signature) const;

 private:
  struct Deleter {
    void operator()(EVP_PKEY* key) const;
  };
  explicit RsaKey(EVP_PKEY* key);
  std::unique_ptr<EVP_PKEY, Deleter> m_key;
};

}  // namespace devserver
