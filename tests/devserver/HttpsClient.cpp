/*
 * Sends requests through one libcurl handle and gathers each answer into a reply with status,
 * headers and body. The constructor turns the public key into a pin once; Send then sets up the
 * handle afresh for each request and adds the pin if there is one. During the transfer two
 * callbacks write straight into the reply that Send returns. A failed transfer does not throw but
 * shows in curlCode. Since the requests of a client share its handle, they must not run on two
 * threads at once.
 */
#include "tests/devserver/HttpsClient.h"

#include <curl/curl.h>
#include <openssl/evp.h>
#include <openssl/sha.h>
#include <openssl/x509.h>

#include <algorithm>
#include <stdexcept>

namespace devserver::testing {

// Names must be given in lower case, as AppendHeader stores them. A missing header and an empty
// one both give "", and HasHeader tells them apart.
std::string HttpReply::Header(const std::string& name) const {
  auto it = headers.find(name);
  return it == headers.end() ? "" : it->second;
}

nlohmann::json HttpReply::Json() const {
  // With exceptions turned off, a body that is not JSON gives a discarded value instead of a
  // throw.
  return nlohmann::json::parse(body, nullptr, false);
}

// The pin is computed before the handle is created, so a bad key throws while there is no handle
// to release.
HttpsClient::HttpsClient(std::string baseUrl, std::string pinnedPkcs1Hex)
    : m_baseUrl(std::move(baseUrl)),
      m_pin(pinnedPkcs1Hex.empty() ? "" : PinFromPkcs1Hex(pinnedPkcs1Hex)),
      m_curl(curl_easy_init()) {}

HttpsClient::~HttpsClient() {
  if (m_curl)
    curl_easy_cleanup(m_curl);
}

HttpsClient::HttpsClient(HttpsClient&& other) noexcept
    : m_baseUrl(std::move(other.m_baseUrl)),
      m_pin(std::move(other.m_pin)),
      m_defaultHeaders(std::move(other.m_defaultHeaders)),
      m_timeoutMs(other.m_timeoutMs),
      m_curl(other.m_curl) {
  // The handle now belongs to the new object; the null keeps the old one's destructor from
  // cleaning it up as well.
  other.m_curl = nullptr;
}

void HttpsClient::SetDefaultHeader(const std::string& name, const std::string& value) {
  m_defaultHeaders[name] = value;
}

static size_t AppendBody(char* data, size_t size, size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  // libcurl aborts the transfer unless the callback returns the full number of bytes it was given.
  return size * count;
}

static size_t AppendHeader(char* data, size_t size, size_t count, void* target) {
  std::string line(data, size * count);
  // The status line and the blank line that ends the headers have no colon and are skipped. Only
  // the first colon splits, so a value may contain more of them.
  auto colon = line.find(':');
  if (colon != std::string::npos) {
    std::string name = line.substr(0, colon);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::string value = line.substr(colon + 1);
    auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    value.erase(value.begin(), std::find_if(value.begin(), value.end(), notSpace));
    // Also removes the line ending, which libcurl passes along.
    value.erase(std::find_if(value.rbegin(), value.rend(), notSpace).base(), value.end());
    (*static_cast<std::map<std::string, std::string>*>(target))[name] = value;
  }
  return size * count;
}

HttpReply HttpsClient::Send(const std::string& method, const std::string& path,
                            const std::string& body, const std::vector<std::string>& headers) {
  HttpReply reply;
  CURL* curl = m_curl;
  // Drops the last request's options, including its pointers to an old reply, but keeps open
  // connections for reuse.
  curl_easy_reset(curl);
  std::string url = m_baseUrl + path;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, m_timeoutMs);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  if (method == "POST" || method == "PUT" || method == "DELETE") {
    // libcurl does not copy this data, so body must outlive the transfer. The explicit size allows
    // zero bytes in it.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
  }
  if (!m_pin.empty()) {
    // As the game client does: only the key counts, not the chain or the host name.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 0L);
    curl_easy_setopt(curl, CURLOPT_PINNEDPUBLICKEY, m_pin.c_str());
  }
  curl_slist* list = nullptr;
  // A name with nothing after the colon removes a header that libcurl would add itself: here
  // Expect, which can hold back larger bodies, and below the form content type of an empty POST.
  list = curl_slist_append(list, "Expect:");
  if (method == "POST" && body.empty())
    list = curl_slist_append(list, "Content-Type:");
  for (const auto& [name, value] : m_defaultHeaders) {
    list = curl_slist_append(list, (name + ": " + value).c_str());
  }
  for (const auto& header : headers)
    list = curl_slist_append(list, header.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, AppendBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.body);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, AppendHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &reply.headers);
  reply.curlCode = curl_easy_perform(curl);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
  // The list must stay alive until the transfer is over.
  curl_slist_free_all(list);
  return reply;
}

HttpReply HttpsClient::PostJson(const std::string& path, const nlohmann::json& json,
                                const std::vector<std::string>& headers) {
  auto all = headers;
  all.push_back("Content-Type: application/json");
  return Send("POST", path, json.dump(), all);
}

std::string HttpsClient::PinFromPkcs1Hex(const std::string& hex) {
  std::string der;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    der.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  const auto* cursor = reinterpret_cast<const unsigned char*>(der.data());
  // Reads the bare PKCS #1 key; i2d_PUBKEY then writes it in the SubjectPublicKeyInfo wrapper, the
  // form whose hash libcurl compares.
  EVP_PKEY* key = d2i_PublicKey(EVP_PKEY_RSA, nullptr, &cursor, static_cast<long>(der.size()));
  if (!key)
    throw std::invalid_argument("not a PKCS #1 RSA public key");
  unsigned char* spki = nullptr;
  int length = i2d_PUBKEY(key, &spki);
  EVP_PKEY_free(key);
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(spki, static_cast<size_t>(length), digest);
  OPENSSL_free(spki);
  // The 32 digest bytes become 44 characters and a terminating zero, which fits in 64.
  unsigned char base64[64];
  EVP_EncodeBlock(base64, digest, SHA256_DIGEST_LENGTH);
  return "sha256//" + std::string(reinterpret_cast<char*>(base64));
}

}  // namespace devserver::testing
