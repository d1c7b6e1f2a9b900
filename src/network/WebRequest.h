#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"
#include "src/network/TransportResult.h"

namespace game {

// A prepared game-server request and, once it has completed, its reply. Sent once.
class WebRequest {
 public:
  explicit WebRequest(net::HttpRequest request) : m_request(std::move(request)) {}

  const net::HttpRequest& Request() const { return m_request; }
  net::HttpRequest& Request() { return m_request; }
  const std::string& Url() const { return m_request.url; }

  TransportResult Result() const { return m_result; }
  long ResponseCode() const { return m_response.status; }
  std::optional<std::string_view> GetResponseHeader(std::string_view name) const {
    return m_response.headers.Find(name);
  }
  // The reply body; empty when none was received.
  const std::string& ResponseBody() const { return m_response.body; }
  // Hands the body on without a copy; the reply keeps an empty one.
  std::string TakeResponseBody() { return std::move(m_response.body); }

  // Takes the transport's answer and sorts it into a TransportResult.
  void Complete(net::HttpResponse response);

 private:
  net::HttpRequest m_request;
  net::HttpResponse m_response;
  TransportResult m_result = TransportResult::InProgress;
};

}  // namespace game
