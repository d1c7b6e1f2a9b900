#pragma once

#include <memory>

#include "platform/net/Transport.h"

namespace engine {
class Engine;
}

namespace net {

// HTTP over libcurl's multi interface. Nothing blocks: Pump moves every transfer on and
// runs the completions of those that finished. No redirects are followed (a token header
// must never travel to another host). A completion that throws is logged and ends only
// its own reply.
class HttpClient final : public Transport {
 public:
  HttpClient();
  // Transfers still running are dropped without their completions.
  ~HttpClient() override;
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  RequestId Send(HttpRequest request, Completion done) override;
  void Pump() override;
  size_t InFlight() const override;

  // Blocks up to `ms` until some transfer has something to do (headless loops, tests).
  void Wait(int ms);

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace net
