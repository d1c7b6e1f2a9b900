#pragma once
#include <chrono>
#include <cstddef>
#include <memory>
#include <thread>

#include <httplib.h>

namespace devserver {

// Bounds what idle or trickling peers can hold on the HTTPS listener. A connection must deliver
// its request headers within the deadline, counted from the start of its TLS handshake and, on a
// kept-alive connection, from the end of its previous reply; a late one is cut. Beyond the cap
// of open connections a new one is closed at once.
//
// It watches connections through the TLS layer, which knows each connection's socket: a
// connection is known from its handshake's start until its TLS state is freed, which cpp-httplib
// does before it closes the socket, so a socket is never cut after it was closed.
class ConnectionGuard {
 public:
  struct Limits {
    std::chrono::milliseconds headerDeadline{10000};
    size_t maxConnections = 512;
  };

  ConnectionGuard(httplib::SSLServer& server, Limits limits);
  ~ConnectionGuard();
  ConnectionGuard(const ConnectionGuard&) = delete;
  ConnectionGuard& operator=(const ConnectionGuard&) = delete;

  // From the pre-routing handler: the request's headers are in, its deadline is off.
  void HeadersArrived(const httplib::Request& request);
  // From the logger, after a reply is written: the deadline runs for the next request, or the
  // connection ends when CloseAfterReply was asked.
  void ReplyWritten(const httplib::Request& request);
  // Ends the request's connection once its reply is written (cpp-httplib 0.11 keeps it alive
  // whatever the reply's Connection header says), e.g. when an unread body still follows.
  void CloseAfterReply(const httplib::Request& request);

 private:
  struct State;
  void Watch();

  SSL_CTX* m_context;
  std::shared_ptr<State> m_state;
  std::thread m_watcher;
};

}  // namespace devserver
