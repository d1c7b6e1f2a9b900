/*
 * Builds HTTP requests, sends them through a transport and routes each reply to its handler. Both
 * StartRequest forms wrap the handler and pass it to Send, which completes the request, corrects
 * the game clock from the reply header and then delivers with the measured duration. Reads can
 * instead be queued under the current batch number and posted together; the reply names that
 * number, and its results are handed out by position. The batch table is the shared state: entries
 * leave it before their handlers run, because a handler may queue or send again.
 */
#include "src/network/NetworkBase.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <iterator>
#include <stdexcept>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/json/Reader.h"
#include "platform/json/Writer.h"
#include "platform/net/HttpClient.h"
#include "src/framework/GameCore.h"
#include "src/framework/GameTime.h"
#include "src/network/CustomCertificate.h"
#include "src/network/schemas/BatchResultsSchema.h"
#include "src/network/schemas/BatchSchema.h"

namespace game {

namespace {

// The whole value must be the number: "12x", " 12" or "" are no time and no batch number.
template <class Integer>
std::optional<Integer> ParseDecimal(std::optional<std::string_view> text) {
  if (!text || text->empty())
    return std::nullopt;
  Integer value = 0;
  // A value too large for the type is an error as well: "2147483648" gives nothing as int32_t, but
  // is read as int64_t. A leading minus is accepted, a leading plus is not.
  auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
  if (error != std::errc() || end != text->data() + text->size())
    return std::nullopt;
  return value;
}

std::string Join(std::string_view a, std::string_view b, std::string_view c) {
  std::string url;
  url.reserve(a.size() + b.size() + c.size());
  // Nothing is put between the parts, so version and api must bring their own slashes, as
  // BATCH_ROUTE does.
  url.append(a).append(b).append(c);
  return url;
}

// A null error stands for something thrown that is not a std::exception.
void LogHandlerError(std::string_view where, const std::exception* error) {
  engine::Log::Error(std::string(where) +
                     " handler failed: " + (error ? error->what() : "unknown error"));
}

}  // namespace

NetworkBase::NetworkBase(Options options)
    : m_transport(std::move(options.transport)),
      m_timeoutMs(options.timeoutMs),
      m_time(options.time),
      m_pubKey(std::move(options.pubKey)) {
  // Only a client created here is hooked into the engine's Pump phase, and only if an engine
  // exists by now. A transport passed in gets no hook from this class.
  if (!m_transport) {
    m_transport = std::make_shared<net::HttpClient>();
    if (engine::Engine* engine = engine::Engine::TryCurrent()) {
      m_pumpingEngine = engine;
      // The hook holds the transport weakly, so it does not extend the client's life and does
      // nothing once the client is gone.
      std::weak_ptr<net::Transport> transport = m_transport;
      m_pumpHook = engine->AddPhaseHook(engine::FramePhase::Pump, [transport] {
        if (auto alive = transport.lock())
          alive->Pump();
      });
    }
  }
}

NetworkBase::~NetworkBase() {
  // The stored engine may have ended before this object, so the pointer is used only while it is
  // still the current engine.
  if (m_pumpingEngine && engine::Engine::TryCurrent() == m_pumpingEngine) {
    m_pumpingEngine->RemovePhaseHook(m_pumpHook);
  }
}

std::shared_ptr<WebRequest> NetworkBase::NewRequest(net::HttpMethod method, std::string url) {
  net::HttpRequest http;
  http.method = method;
  http.url = std::move(url);
  http.timeoutMs = m_timeoutMs;
  // The key is read anew for each request, so a changed key reaches the requests built after
  // SetPubKey.
  CustomCertificate(m_pubKey).AttachTo(http);
  return std::make_shared<WebRequest>(std::move(http));
}

void NetworkBase::AttachBody(WebRequest& request, std::string_view jsonData) {
  // Without a body there is no Content-Type header either.
  if (jsonData.empty())
    return;
  request.Request().body = std::string(jsonData);
  request.Request().headers.Add("Content-Type", "application/json");
}

std::shared_ptr<WebRequest> NetworkBase::NewGetRequest(std::string_view endPoint,
                                                       std::string_view version,
                                                       std::string_view api,
                                                       std::string_view headerId) {
  auto request = NewRequest(net::HttpMethod::Get, Join(endPoint, version, api));
  // Only GET leaves the token header out when the id is empty; the POST, PUT and DELETE factories
  // add it even then.
  if (!headerId.empty())
    request->Request().headers.Add(std::string(TOKEN_PARAM), std::string(headerId));
  return request;
}

// Takes a complete URL and adds no token header.
std::shared_ptr<WebRequest> NetworkBase::NewGetRequest(std::string_view endPoint) {
  return NewRequest(net::HttpMethod::Get, std::string(endPoint));
}

std::shared_ptr<WebRequest> NetworkBase::NewPostRequest(
    std::string_view endPoint, std::string_view version, std::string_view api,
    std::string_view headerId, std::string_view jsonData, std::string_view requestId) {
  auto request = NewRequest(net::HttpMethod::Post, Join(endPoint, version, api));
  request->Request().headers.Add(std::string(TOKEN_PARAM), std::string(headerId));
  AttachBody(*request, jsonData);
  // StartBatchRequest passes its batch number here, and the reply is matched to its entries by the
  // same header.
  if (!requestId.empty()) {
    request->Request().headers.Add(std::string(REQUEST_ID_PARAM), std::string(requestId));
  }
  return request;
}

std::shared_ptr<WebRequest> NetworkBase::NewPostRequest(std::string_view endPoint,
                                                        std::string_view version,
                                                        std::string_view api,
                                                        std::string_view headerId) {
  return NewPostRequest(endPoint, version, api, headerId, {}, {});
}

std::shared_ptr<WebRequest> NetworkBase::NewPutReqeust(std::string_view endPoint,
                                                       std::string_view version,
                                                       std::string_view api,
                                                       std::string_view headerId,
                                                       std::string_view jsonData) {
  auto request = NewRequest(net::HttpMethod::Put, Join(endPoint, version, api));
  request->Request().headers.Add(std::string(TOKEN_PARAM), std::string(headerId));
  AttachBody(*request, jsonData);
  return request;
}

std::shared_ptr<WebRequest> NetworkBase::NewDeleteRequest(std::string_view endPoint,
                                                          std::string_view version,
                                                          std::string_view api,
                                                          std::string_view headerId,
                                                          std::string_view jsonData) {
  auto request = NewRequest(net::HttpMethod::Delete, Join(endPoint, version, api));
  request->Request().headers.Add(std::string(TOKEN_PARAM), std::string(headerId));
  AttachBody(*request, jsonData);
  request->Request().discardBody = true;  // the reply body of a DELETE is not received
  return request;
}

// Falls back to the system clock so that durations can be measured without a running engine.
int64_t NetworkBase::NowMs() const {
  engine::Engine* engine = engine::Engine::TryCurrent();
  return engine ? engine->GetClock().UtcNowMs() : engine::SystemClock().UtcNowMs();
}

void NetworkBase::Send(std::shared_ptr<WebRequest> request, std::function<void(int64_t)> deliver) {
  const int64_t start = NowMs();
  // The transport gets a copy, while the WebRequest itself is held by the completion and stays
  // whole until the reply is stored in it.
  net::HttpRequest http = request->Request();
  m_transport->Send(std::move(http), engine::Owner(m_lifetime)
                                         .Bind([this, request, deliver = std::move(deliver),
                                                start](net::HttpResponse response) {
                                           request->Complete(std::move(response));
                                           // Read before deliver, so the handler's own running
                                           // time is not counted: a start of 1000 and an end of
                                           // 1250 deliver 250.
                                           const int64_t end = NowMs();
                                           // Done before deliver, so a handler that reads the game
                                           // time sees the value corrected by this reply.
                                           UpdateTimeByHeader(*request);
                                           deliver(end - start);
                                         }));
}

void NetworkBase::StartRequest(std::shared_ptr<WebRequest> request, WebRequestDataResult result,
                               std::any userData) {
  auto deliver = [request, result = std::move(result),
                  userData = std::move(userData)](int64_t duration) {
    // Moves the body out of the request, so the handler gets the text as its argument and should
    // not look for it in the request.
    const std::optional<std::string> text = ParseJsonData(*request);
    if (result)
      result(request->Result(), text, duration, userData);
  };
  Send(request, std::move(deliver));
}

// Unlike the text form, this one leaves the body in the request; AnswerBatch relies on that when
// it reads ResponseBody().
void NetworkBase::StartRequest(std::shared_ptr<WebRequest> request, WebRequestResult result,
                               std::any userData) {
  auto deliver = [request, result = std::move(result),
                  userData = std::move(userData)](int64_t duration) {
    if (result)
      result(*request, duration, userData);
  };
  Send(request, std::move(deliver));
}

void NetworkBase::UpdateTimeByHeader(const WebRequest& request) {
  // A missing or malformed header leaves the clock as it was. The transport result is not asked,
  // so a failed reply that carries the header still counts.
  auto serverMs = ParseDecimal<int64_t>(request.GetResponseHeader(TIME_PARAM));
  if (!serverMs)
    return;
  // Looked up for each reply, and null is allowed: the correction is then skipped.
  GameTime* time = m_time ? m_time : GameCore::Time();
  if (time)
    time->UpdateTimeDifference(*serverMs);
}

// Parses nothing: it hands over the raw body and leaves the decoding to the handler. A failed
// request gives no text at all, which differs from an empty body.
std::optional<std::string> NetworkBase::ParseJsonData(WebRequest& request) {
  if (request.Result() != TransportResult::Success)
    return std::nullopt;
  // The bytes as they came: the reader repairs ill-formed UTF-8 while it decodes strings,
  // and nothing outside a string may hold a byte above 0x7F.
  return request.TakeResponseBody();
}

void NetworkBase::AddBatchRequest(std::shared_ptr<WebRequest> request, WebRequestDataResult result,
                                  std::any userData) {
  // Indexing creates the list on the first read of a batch. The order of adding is the order in
  // which the results are later matched.
  m_batchRequests[m_requestIndex].push_back(
      {std::move(request), std::move(result), std::move(userData)});
}

std::string NetworkBase::BuildBatchContent(std::string_view endPoint,
                                           const std::vector<BatchEntry>& entries) {
  BatchSchema schema;
  for (const BatchEntry& entry : entries) {
    BatchRequestFormat format;
    // Cuts the end point off the front: with an end point of 20 characters, a URL of 29 keeps its
    // last nine, such as "/v1/mails". Entries must have passed IsOnEndPoint, since substr throws
    // when the offset lies beyond the end.
    format.url = entry.request->Url().substr(endPoint.size());
    schema.batch.push_back(std::move(format));
  }
  return json::Writer::Write(schema);
}

// The slash check keeps a longer name from matching by its prefix: "srv10/mails" is not on end
// point "srv1". The size check comes first so that the character after the prefix exists.
bool NetworkBase::IsOnEndPoint(const WebRequest& request, std::string_view endPoint) {
  const std::string& url = request.Url();
  return url.size() > endPoint.size() && url.compare(0, endPoint.size(), endPoint) == 0 &&
         url[endPoint.size()] == '/';
}

void NetworkBase::StartBatchRequest(std::string_view endPoint, std::string_view version,
                                    std::string_view headerId) {
  auto it = m_batchRequests.find(m_requestIndex);
  if (it == m_batchRequests.end() || it->second.empty())
    return;
  // Reads queued for another server (the server was switched meanwhile) cannot travel in
  // this batch: they fail at once, after the bookkeeping, since a handler may queue anew.
  std::vector<BatchEntry> dropped;
  std::vector<BatchEntry>& queued = it->second;
  // The partition is stable so that the remaining reads keep their queue order.
  auto foreign = std::stable_partition(queued.begin(), queued.end(), [endPoint](const auto& entry) {
    return IsOnEndPoint(*entry.request, endPoint);
  });
  std::move(foreign, queued.end(), std::back_inserter(dropped));
  queued.erase(foreign, queued.end());
  // With nothing left to send, the batch number is not used up and stays current for the next
  // reads.
  if (queued.empty()) {
    m_batchRequests.erase(it);
    FailEntries(dropped, 0);
    return;
  }
  const std::string body = BuildBatchContent(endPoint, queued);
  auto request = NewPostRequest(endPoint, version, BATCH_ROUTE, headerId, body,
                                std::to_string(m_requestIndex));
  // Advanced before sending, so reads queued from now on form the next batch. After batch 1 is
  // sent, its list waits under key 1 while new reads gather under key 2.
  ++m_requestIndex;
  WebRequestResult onReceived =
      engine::Owner(m_lifetime)
          .Bind([this](const WebRequest& reply, int64_t duration, const std::any& userData) {
            OnReceivedBatch(reply, duration, userData);
          });
  StartRequest(std::move(request), std::move(onReceived), std::any());
  // Runs last because these handlers may add reads or start another batch; queued and it must not
  // be used after this.
  FailEntries(dropped, 0);
}

void NetworkBase::ClearBatchRequest() {
  // Drops the reads not yet sent, without calling their handlers. Batches already sent keep their
  // lists and are still answered.
  m_batchRequests.erase(m_requestIndex);
}

void NetworkBase::ClearAllBatchRequests() {
  // Includes batches already sent; the handlers of all dropped entries are not called.
  m_batchRequests.clear();
  m_requestIndex = 1;
}

void NetworkBase::OnReceivedBatch(const WebRequest& request, int64_t duration, const std::any&) {
  // Batch numbers count up from 1, so -1 for a missing or malformed header matches no list.
  const int32_t key =
      ParseDecimal<int32_t>(request.GetResponseHeader(REQUEST_ID_PARAM)).value_or(-1);
  // Lists are taken out of the table before any handler runs: a handler may queue and send
  // the next batch, which must not be answered or dropped with this one.
  auto it = m_batchRequests.find(key);
  if (it != m_batchRequests.end()) {
    std::vector<BatchEntry> entries = std::move(it->second);
    m_batchRequests.erase(it);
    AnswerBatch(entries, request, duration);
    return;
  }
  // A reply that names no known batch, such as a failed send without headers, cannot be matched to
  // its entries, so every list in the table fails.
  auto outstanding = std::move(m_batchRequests);
  // A moved-from map has no guaranteed content; clearing it gives the handlers an empty table to
  // queue into.
  m_batchRequests.clear();
  for (auto& [number, entries] : outstanding)
    FailEntries(entries, duration);
}

void NetworkBase::AnswerBatch(std::vector<BatchEntry>& entries, const WebRequest& reply,
                              int64_t duration) {
  if (reply.Result() != TransportResult::Success) {
    FailEntries(entries, duration);
    return;
  }
  std::optional<BatchResultsSchema> results;
  const bool read = json::Reader::Read(reply.ResponseBody(), results);
  // Results carry no id and are paired by index, so three entries with two results cannot be
  // matched and all three fail.
  if (!read || !results || results->batchResults.size() != entries.size()) {
    // "Request and Response Length do not match" and unreadable replies end alike.
    FailEntries(entries, duration);
    return;
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    const auto& result = results->batchResults[i];
    // From here a failure concerns one entry only; its neighbours still get their own results.
    if (!result || !result->response) {
      CallEntry(entries[i], TransportResult::DataProcessingError, std::nullopt, duration);
    } else if (result->response->code == 200) {
      CallEntry(entries[i], TransportResult::Success, result->response->body, duration);
    } else {
      CallEntry(entries[i], TransportResult::DataProcessingError, std::nullopt, duration);
    }
  }
}

// Handlers see the same DataProcessingError whatever the cause was: a failed transport, an
// unreadable reply or a dropped read.
void NetworkBase::FailEntries(std::vector<BatchEntry>& entries, int64_t duration) {
  for (BatchEntry& entry : entries) {
    CallEntry(entry, TransportResult::DataProcessingError, std::nullopt, duration);
  }
}

// One entry's handler failing must not keep the next entry from its reply.
void NetworkBase::CallEntry(BatchEntry& entry, TransportResult result,
                            const std::optional<std::string>& text, int64_t duration) {
  if (!entry.result)
    return;
  try {
    entry.result(result, text, duration, entry.userData);
  } catch (const std::exception& error) {
    LogHandlerError("batch entry", &error);
  } catch (...) {
    LogHandlerError("batch entry", nullptr);
  }
}

}  // namespace game
