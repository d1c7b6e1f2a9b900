/*
 * Limits the number of TLS connections and cuts those that are slow to send request headers. An
 * OpenSSL callback admits a connection when its handshake starts and files it under the peer's
 * address and port; the request hooks find it again by the same key. A watcher thread sleeps until
 * the next deadline and shuts late sockets down. One mutex guards the map, and sockets are only
 * shut down here, never closed, because cpp-httplib owns them.
 */
#include "devserver/server/ConnectionGuard.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <sys/socket.h>

#include <condition_variable>
#include <iostream>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>

namespace devserver {

namespace {

using Clock = std::chrono::steady_clock;
using PeerKey = std::pair<std::string, int>;

// `since` marks the start of the current wait and counts only while awaitingHeaders is true; `cut`
// prevents a second shutdown.
struct Connection {
  int socket = -1;
  bool awaitingHeaders = true;
  Clock::time_point since;
  bool cut = false;
  bool closeAfterReply = false;
};

PeerKey PeerOf(int socket) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (getpeername(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    return {"", -1};
  char text[INET6_ADDRSTRLEN] = {};
  int port = -1;
  if (address.ss_family == AF_INET) {
    const auto* v4 = reinterpret_cast<const sockaddr_in*>(&address);
    inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
    port = ntohs(v4->sin_port);
  } else if (address.ss_family == AF_INET6) {
    const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&address);
    inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
    port = ntohs(v6->sin6_port);
  }
  return {text, port};
}

// Where a guard's state hangs off the TLS objects: the context points to the state, each
// connection's TLS state to its registration.
int ContextIndex() {
  static const int index = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
  return index;
}

}  // namespace

struct ConnectionGuard::State {
  Limits limits;
  std::mutex mutex;
  std::condition_variable wake;
  bool stopping = false;
  std::map<PeerKey, Connection> connections;

  // A connection's entry in the map, removed when its TLS state is freed.
  struct Registration {
    // Keeps the mutex and the map alive for connections whose TLS state is freed after the guard
    // is gone.
    std::shared_ptr<State> state;
    PeerKey peer;
  };

  static int ConnectionIndex() {
    static const int index =
        SSL_get_ex_new_index(0, nullptr, nullptr, nullptr, &State::ForgetConnection);
    return index;
  }

  static void OnTlsEvent(const SSL* ssl, int where, int /*ret*/) {
    // A handshake can start more than once on a connection, so one that is already registered is
    // left alone.
    if ((where & SSL_CB_HANDSHAKE_START) == 0 || SSL_get_ex_data(ssl, ConnectionIndex()))
      return;
    auto* state = static_cast<State*>(SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ssl), ContextIndex()));
    if (state != nullptr)
      state->Admit(const_cast<SSL*>(ssl));
  }

  static void ForgetConnection(void* /*parent*/, void* pointer, CRYPTO_EX_DATA*, int, long, void*) {
    auto* registration = static_cast<Registration*>(pointer);
    // OpenSSL also calls this for TLS objects that were never registered, such as refused ones.
    if (registration == nullptr)
      return;
    {
      // The lock must be released before the delete below, which may drop the last reference to
      // the state and destroy this very mutex.
      std::lock_guard lock(registration->state->mutex);
      registration->state->connections.erase(registration->peer);
    }
    delete registration;
  }

  void Admit(SSL* ssl) {
    const int socket = SSL_get_fd(ssl);
    if (socket < 0)
      return;
    PeerKey peer = PeerOf(socket);
    std::lock_guard lock(mutex);
    // With a limit of 100, the 101st connection is refused. A peer already in the map is refused
    // too, as two registrations would share one entry and the first one freed would erase it for
    // both.
    if (connections.size() >= limits.maxConnections || connections.count(peer) > 0) {
      // Cut before the handshake goes on; cpp-httplib then closes the socket.
      shutdown(socket, SHUT_RDWR);
      return;
    }
    connections[peer] = Connection{socket, true, Clock::now()};
    // The TLS object now holds the registration, and ForgetConnection deletes it.
    SSL_set_ex_data(ssl, ConnectionIndex(), new Registration{Self(), peer});
  }

  // The request's connection, under the lock; null when it is not watched.
  Connection* Find(const httplib::Request& request) {
    auto found = connections.find({request.remote_addr, request.remote_port});
    return found != connections.end() ? &found->second : nullptr;
  }

  void Mark(const httplib::Request& request, bool awaitingHeaders) {
    std::lock_guard lock(mutex);
    Connection* connection = Find(request);
    if (connection == nullptr)
      return;
    connection->awaitingHeaders = awaitingHeaders;
    // The wait restarts after a reply, so idle time on a kept-alive connection counts towards the
    // header deadline.
    connection->since = Clock::now();
    if (awaitingHeaders && connection->closeAfterReply && !connection->cut) {
      // The reply is in the socket's queue already; the end of the stream follows it.
      shutdown(connection->socket, SHUT_RDWR);
      connection->cut = true;
    }
  }

  void CloseAfterReply(const httplib::Request& request) {
    std::lock_guard lock(mutex);
    if (Connection* connection = Find(request))
      connection->closeAfterReply = true;
  }

  // Cuts the connections past their deadline; waits until the next one is due.
  void CutLatePeers(std::unique_lock<std::mutex>& lock) {
    const Clock::time_point now = Clock::now();
    // The sleep lasts one deadline at most. A connection admitted meanwhile falls due later than
    // that, so Admit need not wake the watcher. With a 5000 ms deadline and a wait begun 2000 ms
    // ago, the next check is in 3000 ms.
    Clock::time_point next = now + limits.headerDeadline;
    for (auto& [peer, connection] : connections) {
      if (!connection.awaitingHeaders || connection.cut)
        continue;
      const Clock::time_point due = connection.since + limits.headerDeadline;
      if (due <= now) {
        // The blocked read returns and cpp-httplib ends the connection.
        shutdown(connection.socket, SHUT_RDWR);
        connection.cut = true;
      } else if (due < next) {
        next = due;
      }
    }
    // Waiting releases the mutex so that Admit and Mark can run; an early wake-up only causes
    // another scan.
    wake.wait_until(lock, next);
  }

  std::shared_ptr<State> Self() { return self.lock(); }
  // Weak, because a state holding a strong pointer to itself would never be freed.
  std::weak_ptr<State> self;
};

ConnectionGuard::ConnectionGuard(httplib::SSLServer& server, Limits limits)
    : m_context(server.ssl_context()), m_state(std::make_shared<State>()) {
  m_state->limits = limits;
  m_state->self = m_state;
  if (m_context == nullptr || SSL_CTX_set_ex_data(m_context, ContextIndex(), m_state.get()) != 1)
    throw std::runtime_error("cannot watch TLS connections");
  // Set only after the context points to the state, which the callback looks up there.
  SSL_CTX_set_info_callback(m_context, &State::OnTlsEvent);
  // Started last: if the constructor threw with the thread running, destroying the joinable thread
  // would end the process.
  m_watcher = std::thread([this] { Watch(); });
}

ConnectionGuard::~ConnectionGuard() {
  // The callback goes first so that new handshakes stop reaching the state. This uses the server's
  // context, so the server must outlive the guard.
  SSL_CTX_set_info_callback(m_context, nullptr);
  SSL_CTX_set_ex_data(m_context, ContextIndex(), nullptr);
  {
    std::lock_guard lock(m_state->mutex);
    // Set under the lock so that the watcher cannot miss the wake-up between testing the flag and
    // going to sleep.
    m_state->stopping = true;
  }
  m_state->wake.notify_all();
  m_watcher.join();
}

void ConnectionGuard::HeadersArrived(const httplib::Request& request) {
  m_state->Mark(request, false);
}

void ConnectionGuard::ReplyWritten(const httplib::Request& request) {
  m_state->Mark(request, true);
}

void ConnectionGuard::CloseAfterReply(const httplib::Request& request) {
  m_state->CloseAfterReply(request);
}

void ConnectionGuard::Watch() {
  std::unique_lock lock(m_state->mutex);
  while (!m_state->stopping)
    m_state->CutLatePeers(lock);
}

}  // namespace devserver
