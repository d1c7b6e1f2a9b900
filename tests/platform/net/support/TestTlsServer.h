#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace httplib {
class SSLServer;
}

namespace testing_net {

// An RSA key and a self-signed certificate for 127.0.0.1, made fresh for each test run.
class TestKeyPair {
 public:
  explicit TestKeyPair(int bits = 2048);
  ~TestKeyPair();
  TestKeyPair(const TestKeyPair&) = delete;
  TestKeyPair& operator=(const TestKeyPair&) = delete;

  // Upper-case hex of the PKCS #1 RSAPublicKey: the form the pin setting takes.
  std::string Pkcs1Hex() const;
  std::string CertificateDer() const;
  // The certificate written to a PEM file, to use as a trust anchor.
  const std::string& CertificatePemPath() const { return m_pemPath; }

  void* Certificate() const { return m_certificate; }  // X509*
  void* Key() const { return m_key; }                  // EVP_PKEY*

 private:
  void* m_key = nullptr;
  void* m_certificate = nullptr;
  std::string m_pemPath;
};

// A cpp-httplib HTTPS server on a free loopback port, serving from its own thread.
class TestTlsServer {
 public:
  explicit TestTlsServer(const TestKeyPair& keys);
  ~TestTlsServer();

  httplib::SSLServer& Http() { return *m_server; }
  // Starts listening; routes must be set before.
  void Start();
  int Port() const { return m_port; }
  std::string BaseUrl() const { return "https://127.0.0.1:" + std::to_string(m_port); }

 private:
  std::unique_ptr<httplib::SSLServer> m_server;
  std::unique_ptr<std::thread> m_thread;
  int m_port = 0;
};

}  // namespace testing_net
