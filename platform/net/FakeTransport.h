#pragma once

#include <deque>
#include <optional>
#include <vector>

#include "platform/net/Transport.h"

namespace net {

// A transport for unit tests: it keeps every request; the test answers them in any order
// and the answers complete at the next Pump, as real ones would.
class FakeTransport final : public Transport {
 public:
  struct Sent {
    RequestId id;
    HttpRequest request;
    bool answered = false;
  };

  RequestId Send(HttpRequest request, Completion done) override;
  void Pump() override;
  size_t InFlight() const override;

  const std::vector<Sent>& Requests() const { return m_sent; }
  const HttpRequest& Request(size_t index) const { return m_sent.at(index).request; }
  size_t Count() const { return m_sent.size(); }

  // Queues the answer to the request at `index` (in sending order).
  void Reply(size_t index, HttpResponse response);
  void Reply(size_t index, long status, std::string body, HttpHeaders headers = {});
  void FailNoReply(size_t index);

 private:
  std::vector<Sent> m_sent;
  std::vector<Completion> m_completions;
  std::deque<std::pair<size_t, HttpResponse>> m_ready;
  RequestId m_lastId = 0;
};

}  // namespace net
