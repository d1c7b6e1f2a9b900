// What idle, trickling and oversized peers can hold on the HTTPS listener, over loopback: each
// case is bounded by socket time-outs, so a fault shows as a failure, never as a hang.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/devserver/DevServerProcess.h"

namespace devserver::testing {
namespace {

using namespace std::chrono_literals;

// A loopback TCP connection whose reads give up after `readTimeout`.
class TcpPeer {
 public:
  TcpPeer(int port, std::chrono::milliseconds readTimeout) {
    m_socket = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const timeval timeout{static_cast<time_t>(readTimeout.count() / 1000),
                          static_cast<suseconds_t>(readTimeout.count() % 1000 * 1000)};
    setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    m_connected = connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~TcpPeer() { close(m_socket); }
  TcpPeer(const TcpPeer&) = delete;
  TcpPeer& operator=(const TcpPeer&) = delete;

  bool Connected() const { return m_connected; }
  int Socket() const { return m_socket; }
  // True when the server closed the connection before the read time-out.
  bool ClosedByServer() const {
    char byte = 0;
    return recv(m_socket, &byte, 1, 0) == 0;
  }

 private:
  int m_socket = -1;
  bool m_connected = false;
};

// TLS over a TcpPeer, without certificate checks: these cases are about the listener only.
class TlsPeer {
 public:
  TlsPeer(int port, std::chrono::milliseconds readTimeout) : m_tcp(port, readTimeout) {
    m_context.reset(SSL_CTX_new(TLS_client_method()));
    m_ssl.reset(SSL_new(m_context.get()));
    SSL_set_fd(m_ssl.get(), m_tcp.Socket());
    m_ready = m_tcp.Connected() && SSL_connect(m_ssl.get()) == 1;
  }
  bool Ready() const { return m_ready; }
  bool Write(const std::string& bytes) {
    return SSL_write(m_ssl.get(), bytes.data(), static_cast<int>(bytes.size())) > 0;
  }
  // Everything until the server closes, or until a read times out (then `closed` is false).
  std::string ReadUntilClosed(bool& closed) {
    std::string text;
    char buffer[4096];
    for (;;) {
      const int got = SSL_read(m_ssl.get(), buffer, sizeof buffer);
      if (got > 0) {
        text.append(buffer, static_cast<size_t>(got));
        continue;
      }
      // A read that timed out asks to be retried; anything else is the end of the connection.
      const int error = SSL_get_error(m_ssl.get(), got);
      const bool timedOut =
          error == SSL_ERROR_WANT_READ ||
          (error == SSL_ERROR_SYSCALL && (errno == EAGAIN || errno == EWOULDBLOCK));
      closed = !timedOut;
      return text;
    }
  }
  // Reads one reply of the given body length.
  std::string ReadReply(size_t bodyLength) {
    std::string text;
    char buffer[4096];
    while (text.find("\r\n\r\n") == std::string::npos ||
           text.size() < text.find("\r\n\r\n") + 4 + bodyLength) {
      const int got = SSL_read(m_ssl.get(), buffer, sizeof buffer);
      if (got <= 0)
        break;
      text.append(buffer, static_cast<size_t>(got));
    }
    return text;
  }

 private:
  struct ContextFree {
    void operator()(SSL_CTX* context) const { SSL_CTX_free(context); }
  };
  struct SslFree {
    void operator()(SSL* ssl) const { SSL_free(ssl); }
  };
  TcpPeer m_tcp;
  std::unique_ptr<SSL_CTX, ContextFree> m_context;
  std::unique_ptr<SSL, SslFree> m_ssl;
  bool m_ready = false;
};

class ConnectionLimitTest : public ::testing::Test {
 protected:
  // A write to a connection the server cut must fail, not end the test.
  static void SetUpTestSuite() { signal(SIGPIPE, SIG_IGN); }
};

TEST_F(ConnectionLimitTest, AClientIsServedWhileTwoHundredIdlePeersHoldConnections) {
  DevServerProcess server;
  std::vector<std::unique_ptr<TcpPeer>> idle;
  for (int i = 0; i < 200; ++i) {
    idle.push_back(std::make_unique<TcpPeer>(server.Port(), 5000ms));
    ASSERT_TRUE(idle.back()->Connected()) << i;
  }
  std::this_thread::sleep_for(200ms);  // let the server take them all up
  HttpsClient client = server.Client();
  client.SetTimeoutMs(5000);
  for (int i = 0; i < 3; ++i) {
    const HttpReply reply = client.Get("/");
    EXPECT_EQ(reply.curlCode, 0) << "request " << i;
    EXPECT_EQ(reply.status, 200) << "request " << i;
  }
}

TEST_F(ConnectionLimitTest, PeersThatDoNotSendTheirHeadersInTimeAreCut) {
  DevServerProcess server({"--header-deadline-ms", "300"});
  // Each read waits up to 5 s, far past the deadline: a cut shows as a close before that.
  TcpPeer silent(server.Port(), 5000ms);
  ASSERT_TRUE(silent.Connected());

  TlsPeer trickling(server.Port(), 5000ms);
  ASSERT_TRUE(trickling.Ready());
  ASSERT_TRUE(trickling.Write("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n"));

  TlsPeer keptAlive(server.Port(), 5000ms);
  ASSERT_TRUE(keptAlive.Ready());
  ASSERT_TRUE(keptAlive.Write("GET /no-such-route HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
  EXPECT_NE(keptAlive.ReadReply(0).find("HTTP/1.1 404"), std::string::npos);
  ASSERT_TRUE(keptAlive.Write("GET / HTTP/1.1\r\n"));

  // One header line every 100 ms keeps every read short; only a deadline ends it.
  bool cut = false;
  for (int line = 0; line < 40 && !cut; ++line) {
    std::this_thread::sleep_for(100ms);
    cut = !trickling.Write("X-Slow-" + std::to_string(line) + ": 1\r\n");
  }
  bool closed = false;
  trickling.ReadUntilClosed(closed);
  EXPECT_TRUE(cut || closed) << "a trickling peer was never cut";
  EXPECT_TRUE(silent.ClosedByServer()) << "a silent peer was never cut";
  keptAlive.ReadUntilClosed(closed);
  EXPECT_TRUE(closed) << "a kept-alive peer that stopped mid-headers was never cut";

  EXPECT_EQ(server.Client().Get("/").status, 200);
}

TEST_F(ConnectionLimitTest, BodiesOverTheLimitOrWithoutALengthAreRefusedUnread) {
  DevServerProcess server;
  struct Case {
    const char* name;
    std::string head;
    const char* status;
  };
  const std::vector<Case> cases = {
      {"50 MB announced", "Content-Length: 52428800\r\n", "HTTP/1.1 413"},
      {"chunked", "Transfer-Encoding: chunked\r\n", "HTTP/1.1 411"},
      {"not a number", "Content-Length: 12abc\r\n", "HTTP/1.1 400"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Shorter than the keep-alive time-out, so only a prompt close counts as closed.
    TlsPeer peer(server.Port(), 1500ms);
    ASSERT_TRUE(peer.Ready());
    // No body follows: a server that waited to read it would time the read out.
    ASSERT_TRUE(
        peer.Write("POST /api/v1/player HTTP/1.1\r\nHost: 127.0.0.1\r\n" + c.head + "\r\n"));
    bool closed = false;
    const std::string reply = peer.ReadUntilClosed(closed);
    EXPECT_EQ(reply.rfind(c.status, 0), 0u) << reply.substr(0, 200);
    EXPECT_TRUE(closed) << "the connection stays open for a body that is not read";
  }
  // A body under the limit still reaches its route.
  const HttpReply small = server.Client().Post("/api/v1/player", std::string(1 << 20, ' '),
                                               {"Content-Type: application/json"});
  EXPECT_EQ(small.curlCode, 0);
  EXPECT_NE(small.status, 413);
  EXPECT_NE(small.status, 0);
}

}  // namespace
}  // namespace devserver::testing
