#pragma once

#include <memory>
#include <vector>

#include "platform/net/HttpClient.h"
#include "platform/net/Transport.h"

namespace testing_net {

// The real libcurl client with a copy of every request kept as it was handed to the wire,
// so a test can check method, address, headers and body text of what the server was sent.
class RecordingTransport final : public net::Transport {
 public:
  RequestId Send(net::HttpRequest request, Completion done) override;
  void Pump() override { m_client.Pump(); }
  size_t InFlight() const override { return m_client.InFlight(); }

  // Blocks up to `ms` for socket activity.
  void Wait(int ms) { m_client.Wait(ms); }
  const std::vector<net::HttpRequest>& Requests() const { return m_requests; }
  const net::HttpRequest& Last() const { return m_requests.back(); }

 private:
  net::HttpClient m_client;
  std::vector<net::HttpRequest> m_requests;
};

}  // namespace testing_net
