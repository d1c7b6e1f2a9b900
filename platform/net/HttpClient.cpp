#include "platform/net/HttpClient.h"

#include <curl/curl.h>

#include <exception>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/net/PublicKeyPin.h"
#include "platform/net/RoundTrips.h"

namespace net {

namespace {

void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpOutcome OutcomeOf(CURLcode code) {
  switch (code) {
    case CURLE_OK:
      return HttpOutcome::Completed;
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_WRITE_ERROR:
    case CURLE_BAD_CONTENT_ENCODING:
      return HttpOutcome::Incomplete;
    default:
      return HttpOutcome::NoReply;
  }
}

std::string Trim(std::string_view text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && (text[begin] == ' ' || text[begin] == '\t'))
    ++begin;
  while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r' ||
                         text[end - 1] == '\n')) {
    --end;
  }
  return std::string(text.substr(begin, end - begin));
}

struct Transfer {
  Transport::RequestId id = 0;
  CURL* easy = nullptr;
  curl_slist* headerList = nullptr;
  HttpRequest request;
  HttpResponse response;
  Transport::Completion done;
  std::string curlPin;
  bool bodyTooLarge = false;
  char errorBuffer[CURL_ERROR_SIZE] = {};

  Transfer() { RoundTrips::Began(); }
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;
  ~Transfer() {
    RoundTrips::Ended();
    if (easy)
      curl_easy_cleanup(easy);
    if (headerList)
      curl_slist_free_all(headerList);
  }
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const size_t bytes = size * count;
  if (transfer->request.discardBody)
    return bytes;
  if (transfer->response.body.size() + bytes > transfer->request.maxBodyBytes) {
    transfer->bodyTooLarge = true;
    return 0;  // ends the transfer with a write error
  }
  transfer->response.body.append(data, bytes);
  return bytes;
}

size_t OnHeaderLine(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const size_t bytes = size * count;
  std::string_view line(data, bytes);
  if (line.rfind("HTTP/", 0) == 0) {
    transfer->response.headers.Clear();  // an interim reply (100 Continue) is forgotten
    return bytes;
  }
  const size_t colon = line.find(':');
  if (colon != std::string_view::npos && colon > 0) {
    transfer->response.headers.Add(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
  }
  return bytes;
}

bool UsesBody(HttpMethod method) {
  return method != HttpMethod::Get;
}

}  // namespace

struct HttpClient::Impl {
  CURLM* multi = nullptr;
  std::map<CURL*, std::unique_ptr<Transfer>> running;
  // Transfers that could not start; they complete at the next Pump, like any other.
  std::vector<std::unique_ptr<Transfer>> refused;
  RequestId lastId = 0;

  bool Configure(Transfer& t);
};

bool HttpClient::Impl::Configure(Transfer& t) {
  const HttpRequest& r = t.request;
  CURL* e = t.easy;
  curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
  curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &OnHeaderLine);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
  if (r.timeoutMs > 0)
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(r.timeoutMs));
  if (r.verbose)
    curl_easy_setopt(e, CURLOPT_VERBOSE, 1L);

  switch (r.method) {
    case HttpMethod::Get:
      curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
      break;
    case HttpMethod::Post:
      curl_easy_setopt(e, CURLOPT_POST, 1L);
      break;
    case HttpMethod::Put:
      curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, "PUT");
      break;
    case HttpMethod::Delete:
      curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, "DELETE");
      break;
  }
  if (UsesBody(r.method)) {
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.data());
  }

  for (const auto& [name, value] : r.headers.Lines()) {
    // "Name;" is libcurl's way of sending a header with an empty value.
    std::string line = value.empty() ? name + ";" : name + ": " + value;
    t.headerList = curl_slist_append(t.headerList, line.c_str());
  }
  // libcurl would add its own "Accept: */*", and "Expect: 100-continue" and a form
  // Content-Type to a body: a request carries only the headers it was given.
  t.headerList = curl_slist_append(t.headerList, "Expect:");
  if (!r.headers.Contains("Accept"))
    t.headerList = curl_slist_append(t.headerList, "Accept:");
  if (UsesBody(r.method) && !r.headers.Contains("Content-Type")) {
    t.headerList = curl_slist_append(t.headerList, "Content-Type:");
  }
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headerList);

  if (r.pinned) {
    auto pin = PublicKeyPin::CurlPinFromPkcs1Hex(r.pinnedRsaKeyHex);
    if (!pin) {
      t.response.error = "pinned key setting is not an RSA public key";
      return false;
    }
    t.curlPin = *pin;
    // The pin replaces the CA and host checks: exactly "accept only this key".
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 0L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 0L);
    curl_easy_setopt(e, CURLOPT_PINNEDPUBLICKEY, t.curlPin.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "https");
  } else {
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!r.caFile.empty())
      curl_easy_setopt(e, CURLOPT_CAINFO, r.caFile.c_str());
  }
  return true;
}

// Static on purpose: a completion may destroy the client that ran it.
static void RunCompletions(std::vector<std::unique_ptr<Transfer>>& finished) {
  for (auto& transfer : finished) {
    try {
      if (transfer->done)
        transfer->done(std::move(transfer->response));
    } catch (const std::exception& error) {
      engine::Log::Error(std::string("HTTP completion failed: ") + error.what());
    } catch (...) {
      engine::Log::Error("HTTP completion failed with an unknown error");
    }
  }
}

HttpClient::HttpClient() : m_impl(std::make_unique<Impl>()) {
  InitCurlOnce();
  m_impl->multi = curl_multi_init();
}

HttpClient::~HttpClient() {
  for (auto& [easy, transfer] : m_impl->running)
    curl_multi_remove_handle(m_impl->multi, easy);
  m_impl->running.clear();
  curl_multi_cleanup(m_impl->multi);
}

Transport::RequestId HttpClient::Send(HttpRequest request, Completion done) {
  auto transfer = std::make_unique<Transfer>();
  transfer->id = ++m_impl->lastId;
  transfer->request = std::move(request);
  transfer->done = std::move(done);
  transfer->easy = curl_easy_init();
  const RequestId id = transfer->id;
  if (!transfer->easy || !m_impl->Configure(*transfer) ||
      curl_multi_add_handle(m_impl->multi, transfer->easy) != CURLM_OK) {
    transfer->response.outcome = HttpOutcome::NoReply;
    m_impl->refused.push_back(std::move(transfer));
    return id;
  }
  CURL* easy = transfer->easy;
  m_impl->running.emplace(easy, std::move(transfer));
  return id;
}

void HttpClient::Pump() {
  std::vector<std::unique_ptr<Transfer>> finished = std::move(m_impl->refused);
  m_impl->refused.clear();
  int stillRunning = 0;
  curl_multi_perform(m_impl->multi, &stillRunning);
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(m_impl->multi, &queued)) {
    if (message->msg != CURLMSG_DONE)
      continue;
    CURL* easy = message->easy_handle;
    const CURLcode code = message->data.result;
    auto it = m_impl->running.find(easy);
    if (it == m_impl->running.end())
      continue;
    std::unique_ptr<Transfer> transfer = std::move(it->second);
    m_impl->running.erase(it);
    curl_multi_remove_handle(m_impl->multi, easy);
    HttpResponse& response = transfer->response;
    response.outcome = OutcomeOf(code);
    if (code == CURLE_OK) {
      curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.status);
    } else {
      response.error = transfer->errorBuffer[0] ? transfer->errorBuffer : curl_easy_strerror(code);
      if (transfer->bodyTooLarge)
        response.error = "reply larger than allowed";
      response.body.clear();
    }
    finished.push_back(std::move(transfer));
  }
  RunCompletions(finished);
}

size_t HttpClient::InFlight() const {
  return m_impl->running.size() + m_impl->refused.size();
}

void HttpClient::Wait(int ms) {
  if (!m_impl->refused.empty())
    return;
  int events = 0;
  curl_multi_poll(m_impl->multi, nullptr, 0, ms, &events);
}

}  // namespace net
