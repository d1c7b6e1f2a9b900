/*
 * Declares the base that a concrete game-server client derives from: the factories, sends and
 * batch calls are protected, and only the transport and batch counters are public. A derived class
 * builds a request with a factory, then either passes it to StartRequest or queues it with
 * AddBatchRequest and later calls StartBatchRequest once for the whole queue. Replies come back
 * through private steps that settle the clock and the batch table before calling the stored
 * handlers.
 */
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Owner.h"
#include "platform/net/Transport.h"
#include "src/network/WebRequest.h"

namespace engine {
class Engine;
}

namespace game {

class GameTime;
struct BatchResultsSchema;

// Reply handler of a single call: the body text is present only with Success.
using WebRequestDataResult =
    std::function<void(TransportResult result, const std::optional<std::string>& jsonData,
                       int64_t duration, const std::any& userData)>;
// Reply handler that gets the whole completed request (the batch call).
using WebRequestResult =
    std::function<void(const WebRequest& request, int64_t duration, const std::any& userData)>;

// The lowest layer of the game-server client: request factories with the common headers,
// time-out and pinned key; non-blocking sends whose handlers run on the main thread in
// completion order; the clock correction from every reply; and the batching of reads.
class NetworkBase {
 public:
  static constexpr std::string_view TOKEN_PARAM = "id-token";
  // Used in both directions: sent with a batch and read from its reply to find the waiting
  // entries.
  static constexpr std::string_view REQUEST_ID_PARAM = "x-quillmere-request-id";
  // Read from replies only; the value must be a plain decimal number that fits int64_t.
  static constexpr std::string_view TIME_PARAM = "x-quillmere-response-timestamp";
  static constexpr int32_t TIMEOUT_SECOND = 15;
  // Starts with a slash because the URL parts are joined without a separator.
  static constexpr std::string_view BATCH_ROUTE = "/batch";

  struct Options {
    // Default: a libcurl client pumped in the engine's Pump phase.
    std::shared_ptr<net::Transport> transport;
    // In milliseconds: 15 * 1000 = 15000 by default, copied into each request.
    int64_t timeoutMs = TIMEOUT_SECOND * 1000;
    // Default: GameCore::Time().
    GameTime* time = nullptr;
    // The pinned key of the server in use (CustomCertificate.PUB_KEY).
    std::string pubKey;
  };

  // Not copyable, since completions capture this object's address and the destructor removes a
  // hook that a copy would remove again.
  NetworkBase(const NetworkBase&) = delete;
  NetworkBase& operator=(const NetworkBase&) = delete;

  net::Transport& Transport() { return *m_transport; }
  // The number under which reads are being queued now, which the next batch sent will carry.
  int32_t CurrentBatchNumber() const { return m_requestIndex; }
  // Counts the list still being filled as well as those sent: one batch waiting for its reply and
  // one being queued give 2.
  size_t OutstandingBatchCount() const { return m_batchRequests.size(); }

 protected:
  explicit NetworkBase(Options options);
  // Protected and not virtual, so a client cannot be deleted through a pointer to this base.
  ~NetworkBase();

  std::shared_ptr<WebRequest> NewGetRequest(std::string_view endPoint, std::string_view version,
                                            std::string_view api, std::string_view headerId);
  std::shared_ptr<WebRequest> NewGetRequest(std::string_view endPoint);
  // An empty jsonData sends no body, and an empty requestId leaves its header out.
  std::shared_ptr<WebRequest> NewPostRequest(std::string_view endPoint, std::string_view version,
                                             std::string_view api, std::string_view headerId,
                                             std::string_view jsonData, std::string_view requestId);
  std::shared_ptr<WebRequest> NewPostRequest(std::string_view endPoint, std::string_view version,
                                             std::string_view api, std::string_view headerId);
  std::shared_ptr<WebRequest> NewPutReqeust(std::string_view endPoint, std::string_view version,
                                            std::string_view api, std::string_view headerId,
                                            std::string_view jsonData);
  std::shared_ptr<WebRequest> NewDeleteRequest(std::string_view endPoint, std::string_view version,
                                               std::string_view api, std::string_view headerId,
                                               std::string_view jsonData);

  void StartRequest(std::shared_ptr<WebRequest> request, WebRequestDataResult result,
                    std::any userData);
  void StartRequest(std::shared_ptr<WebRequest> request, WebRequestResult result,
                    std::any userData);

  void AddBatchRequest(std::shared_ptr<WebRequest> request, WebRequestDataResult result,
                       std::any userData);
  // Sends nothing when no read is queued. Reads for another end point are failed with duration 0
  // rather than sent.
  void StartBatchRequest(std::string_view endPoint, std::string_view version,
                         std::string_view headerId);
  void ClearBatchRequest();
  void ClearAllBatchRequests();

  void SetPubKey(std::string pubKey) { m_pubKey = std::move(pubKey); }

 private:
  // One queued read. Its request supplies only the URL for the batch body; the batch call has its
  // own headers.
  struct BatchEntry {
    std::shared_ptr<WebRequest> request;
    WebRequestDataResult result;
    std::any userData;
  };

  std::shared_ptr<WebRequest> NewRequest(net::HttpMethod method, std::string url);
  static void AttachBody(WebRequest& request, std::string_view jsonData);
  void Send(std::shared_ptr<WebRequest> request, std::function<void(int64_t)> deliver);
  int64_t NowMs() const;
  void UpdateTimeByHeader(const WebRequest& request);
  static std::optional<std::string> ParseJsonData(WebRequest& request);
  static bool IsOnEndPoint(const WebRequest& request, std::string_view endPoint);
  static std::string BuildBatchContent(std::string_view endPoint,
                                       const std::vector<BatchEntry>& entries);
  void OnReceivedBatch(const WebRequest& request, int64_t duration, const std::any& userData);
  // Static like the two helpers below: they work on lists already taken out of the table, so a
  // handler that changes the table cannot disturb the loop.
  static void AnswerBatch(std::vector<BatchEntry>& entries, const WebRequest& reply,
                          int64_t duration);
  static void FailEntries(std::vector<BatchEntry>& entries, int64_t duration);
  static void CallEntry(BatchEntry& entry, TransportResult result,
                        const std::optional<std::string>& text, int64_t duration);

  std::shared_ptr<net::Transport> m_transport;
  int64_t m_timeoutMs;
  // May be null, which means GameCore::Time() is asked at each reply.
  GameTime* m_time;
  std::string m_pubKey;
  // Stays null when the transport was passed in or no engine was running; the destructor then has
  // no hook to remove, and m_pumpHook means nothing.
  engine::Engine* m_pumpingEngine = nullptr;
  uint64_t m_pumpHook = 0;
  // Completions that outlive this object (a shared transport) are bound to this.
  engine::Lifetime m_lifetime;

  int32_t m_requestIndex = 1;
  // Keyed by batch number. The list under m_requestIndex is still being filled; lists under other
  // keys have been sent and wait for their reply.
  std::map<int32_t, std::vector<BatchEntry>> m_batchRequests;
};

}  // namespace game
