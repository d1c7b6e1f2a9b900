#pragma once

namespace game {

// The outcome of one HTTP exchange as the endpoint handlers see it.
enum class TransportResult {
  InProgress,           // never seen by a handler
  Success,              // completed with an HTTP status below 400
  ConnectionError,      // no reply: network, host, time-out, TLS, certificate rejected
  ProtocolError,        // the server answered with a status of 400 or above
  DataProcessingError,  // the reply was not received or processed; failed batch entries
};

}  // namespace game
