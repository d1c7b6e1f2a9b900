#pragma once
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

typedef void CURL;

namespace devserver::testing {

struct HttpReply {
  int curlCode = 0;  // CURLE_OK = 0
  long status = 0;
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;

  bool HasHeader(const std::string& name) const { return headers.count(name) > 0; }
  std::string Header(const std::string& name) const;
  nlohmann::json Json() const;
};

// A libcurl client for the tests: HTTPS pinned to the devserver's key (as the game client
// pins it), or plain HTTP for the admin listener. One connection, reused across requests.
class HttpsClient {
 public:
  // pinnedPkcs1Hex: the PKCS #1 public key as hex; "" for no pin (plain HTTP).
  HttpsClient(std::string baseUrl, std::string pinnedPkcs1Hex);
  ~HttpsClient();
  HttpsClient(HttpsClient&& other) noexcept;
  HttpsClient(const HttpsClient&) = delete;
  HttpsClient& operator=(const HttpsClient&) = delete;

  void SetDefaultHeader(const std::string& name, const std::string& value);
  void SetTimeoutMs(long timeoutMs) { m_timeoutMs = timeoutMs; }

  HttpReply Send(const std::string& method, const std::string& path, const std::string& body = "",
                 const std::vector<std::string>& headers = {});
  HttpReply Get(const std::string& path, const std::vector<std::string>& headers = {}) {
    return Send("GET", path, "", headers);
  }
  HttpReply Post(const std::string& path, const std::string& body = "",
                 const std::vector<std::string>& headers = {}) {
    return Send("POST", path, body, headers);
  }
  HttpReply PostJson(const std::string& path, const nlohmann::json& json,
                     const std::vector<std::string>& headers = {});

  // "sha256//<base64 of SHA-256 of the SubjectPublicKeyInfo>" for a PKCS #1 key in hex.
  static std::string PinFromPkcs1Hex(const std::string& hex);

 private:
  std::string m_baseUrl;
  std::string m_pin;
  std::map<std::string, std::string> m_defaultHeaders;
  long m_timeoutMs = 15000;
  CURL* m_curl = nullptr;
};

}  // namespace devserver::testing
