/*
 * Stores the whole reply, then derives the result from the transport outcome; the HTTP status
 * counts only for a completed exchange, where 399 is a success and 400 a protocol error.
 */
#include "src/network/WebRequest.h"

namespace game {

void WebRequest::Complete(net::HttpResponse response) {
  m_response = std::move(response);
  switch (m_response.outcome) {
    case net::HttpOutcome::Completed:
      m_result =
          m_response.status < 400 ? TransportResult::Success : TransportResult::ProtocolError;
      break;
    case net::HttpOutcome::NoReply:
      m_result = TransportResult::ConnectionError;
      break;
    case net::HttpOutcome::Incomplete:
      m_result = TransportResult::DataProcessingError;
      break;
  }
}

}  // namespace game
