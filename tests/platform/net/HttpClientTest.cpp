/*
 * Drives the HTTP client against a TLS server on loopback and checks both ends of an exchange:
 * what the server received and what the callback was given. The echo and slow routes append to a
 * shared list under a mutex, from the server's threads, and tests read a copy of it. Drain
 * alternates waiting and pumping until nothing is in flight, so results are looked at only after
 * it. Keys and server live for the whole suite, while each test has its own client and starts with
 * an emptied list.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/LogCapture.h"
#include "platform/net/HttpClient.h"
#include "tests/platform/net/support/TestTlsServer.h"

namespace {

using net::HttpMethod;
using net::HttpOutcome;
using net::HttpRequest;
using net::HttpResponse;

// One request as the server received it, copied so that it outlives the handler.
struct Seen {
  std::string method;
  std::string body;
  std::multimap<std::string, std::string> headers;

  // Walks the headers instead of calling find(), because the multimap compares names byte for byte
  // and would miss one sent in another case.
  bool Has(const std::string& name) const {
    for (const auto& [key, value] : headers) {
      if (net::HttpHeaders::NamesEqual(key, name))
        return true;
    }
    return false;
  }
  std::string Get(const std::string& name) const {
    for (const auto& [key, value] : headers) {
      if (net::HttpHeaders::NamesEqual(key, name))
        return value;
    }
    // Differs from an empty value, so an absent header can't pass for one that was sent empty.
    return "<none>";
  }
};

// One server for the suite: making a 2048-bit key is the slow part.
class HttpClientTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    keys = new testing_net::TestKeyPair();
    otherKeys = new testing_net::TestKeyPair();
    server = new testing_net::TestTlsServer(*keys);
    // Needs no capture, since the mutex and the list are static. The inner braces copy httplib's
    // header container into the plain multimap of Seen by iterator range.
    auto record = [](const httplib::Request& request) {
      std::lock_guard lock(mutex);
      seen.push_back(
          {request.method, request.body, {request.headers.begin(), request.headers.end()}});
    };
    // Captures record by value: the server keeps the handler after this function has returned,
    // when a reference to the local would dangle.
    auto echo = [record](const httplib::Request& request, httplib::Response& response) {
      record(request);
      response.set_header("X-Quillmere-Response-Timestamp", "1767225600123");
      response.set_content("reply to " + request.method, "application/json");
    };
    auto& http = server->Http();
    http.Get("/echo", echo);
    http.Post("/echo", echo);
    http.Put("/echo", echo);
    http.Delete("/echo", echo);
    http.Get("/slow", [record](const httplib::Request& request, httplib::Response& response) {
      record(request);
      // Outlasts the 100 ms limit of the time-out test and lets a request sent later finish first,
      // yet stays well inside the 5000 ms that Pinned allows.
      std::this_thread::sleep_for(std::chrono::milliseconds(600));
      response.set_content("slow", "text/plain");
    });
    // Records nothing itself, so an entry in the list after a redirect could only come from /echo
    // having been called.
    http.Get("/redirect", [](const httplib::Request&, httplib::Response& response) {
      response.set_redirect("/echo");
    });
    http.Get("/large", [](const httplib::Request&, httplib::Response& response) {
      response.set_content(std::string(4096, 'x'), "text/plain");
    });
    server->Start();
  }

  // The server goes first: its destructor stops it and joins its thread before the keys it was
  // built from are freed.
  static void TearDownTestSuite() {
    delete server;
    delete otherKeys;
    delete keys;
  }

  // The server and its list outlive a single test, so the list is emptied here. The lock is needed
  // because handlers run on other threads.
  void SetUp() override {
    std::lock_guard lock(mutex);
    seen.clear();
  }

  // Builds a request that is expected to succeed; tests then override single fields, so that a
  // failure can be put down to the field they changed.
  static HttpRequest Pinned(HttpMethod method, const std::string& path) {
    HttpRequest request;
    request.method = method;
    request.url = server->BaseUrl() + path;
    request.pinned = true;
    request.pinnedRsaKeyHex = keys->Pkcs1Hex();
    request.timeoutMs = 5000;
    return request;
  }

  // Pumps the client as the frame loop would, until every exchange has completed.
  std::vector<HttpResponse> SendAll(std::vector<HttpRequest> requests) {
    std::vector<HttpResponse> responses;
    for (auto& request : requests) {
      // Responses are stored in the order they complete, which need not be the order of the
      // requests.
      client.Send(std::move(request), [&responses](HttpResponse response) {
        responses.push_back(std::move(response));
      });
    }
    Drain();
    return responses;
  }

  // at(0) throws when no response came back, so a lost completion fails the test instead of
  // reading from an empty vector.
  HttpResponse SendOne(HttpRequest request) { return SendAll({std::move(request)}).at(0); }

  // Gives up after 10 seconds, so that an exchange that hangs fails the test instead of blocking
  // the run. The function returns void because ASSERT_EQ needs that, and a failure there leaves
  // only this function, not its caller.
  void Drain() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (client.InFlight() > 0 && std::chrono::steady_clock::now() < deadline) {
      client.Wait(20);
      client.Pump();
    }
    ASSERT_EQ(client.InFlight(), 0u);
  }

  // Copies under the lock, so callers can walk the result while server threads may still append to
  // the original.
  static std::vector<Seen> SeenRequests() {
    std::lock_guard lock(mutex);
    return seen;
  }

  net::HttpClient client;

  // Static because the suite-wide hooks run without a fixture object, and the handlers outlive
  // each one.
  static inline testing_net::TestKeyPair* keys = nullptr;
  static inline testing_net::TestKeyPair* otherKeys = nullptr;
  static inline testing_net::TestTlsServer* server = nullptr;
  static inline std::mutex mutex;
  static inline std::vector<Seen> seen;
};

TEST_F(HttpClientTest, SendsOnlyTheHeadersItWasGiven) {
  HttpRequest get = Pinned(HttpMethod::Get, "/echo");
  HttpRequest emptyPost = Pinned(HttpMethod::Post, "/echo");
  emptyPost.headers.Add("id-token", "token-1");
  HttpRequest jsonPost = Pinned(HttpMethod::Post, "/echo");
  jsonPost.headers.Add("id-token", "token-2");
  jsonPost.headers.Add("Content-Type", "application/json");
  jsonPost.body = "{\"big\":\"" + std::string(4000, 'a') + "\"}";  // large enough for Expect
  // The three may reach the server in any order, so the loop tells them apart by method and body,
  // not by position.
  auto responses = SendAll({get, emptyPost, jsonPost});
  ASSERT_EQ(responses.size(), 3u);
  auto requests = SeenRequests();
  ASSERT_EQ(requests.size(), 3u);
  for (const Seen& s : requests) {
    EXPECT_FALSE(s.Has("Expect")) << s.method;
    EXPECT_FALSE(s.Has("Accept")) << s.method << ": libcurl's default is removed";
    if (s.method == "GET") {
      EXPECT_FALSE(s.Has("id-token"));
      EXPECT_FALSE(s.Has("Content-Type"));
    } else if (s.body.empty()) {
      EXPECT_EQ(s.Get("id-token"), "token-1");
      EXPECT_FALSE(s.Has("Content-Type")) << "no form type added to an empty POST";
      EXPECT_EQ(s.Get("Content-Length"), "0");
    } else {
      EXPECT_EQ(s.Get("Content-Type"), "application/json");
      EXPECT_EQ(s.body, jsonPost.body);
    }
  }
}

TEST_F(HttpClientTest, PutAndDeleteCarryTheirBodies) {
  HttpRequest put = Pinned(HttpMethod::Put, "/echo");
  put.body = R"({"name":"a"})";
  put.headers.Add("Content-Type", "application/json");
  HttpRequest del = Pinned(HttpMethod::Delete, "/echo");
  del.body = R"({"type":"reward"})";
  del.headers.Add("Content-Type", "application/json");
  del.discardBody = true;
  auto responses = SendAll({put, del});
  auto requests = SeenRequests();
  ASSERT_EQ(requests.size(), 2u);
  // Keyed by method, as the two requests may arrive in either order.
  std::map<std::string, std::string> bodies;
  for (const Seen& s : requests)
    bodies[s.method] = s.body;
  EXPECT_EQ(bodies["PUT"], put.body);
  EXPECT_EQ(bodies["DELETE"], del.body);
  for (const HttpResponse& r : responses) {
    EXPECT_EQ(r.outcome, HttpOutcome::Completed);
    EXPECT_EQ(r.status, 200);
  }
}

TEST_F(HttpClientTest, ReplyHeadersAreFoundIgnoringCase) {
  HttpResponse response = SendOne(Pinned(HttpMethod::Get, "/echo"));
  ASSERT_EQ(response.outcome, HttpOutcome::Completed);
  EXPECT_EQ(response.body, "reply to GET");
  EXPECT_EQ(response.headers.Find("x-quillmere-response-timestamp").value_or(""), "1767225600123");
}

TEST_F(HttpClientTest, OnlyTheServerHoldingThePinnedKeyIsReached) {
  // The three bad pins are a proper key that belongs to another pair, hex that is no key, and
  // empty text. All keep pinned set to true, so an empty pin must end in a refusal and not count
  // as no pinning.
  HttpRequest wrongKey = Pinned(HttpMethod::Get, "/echo");
  wrongKey.pinnedRsaKeyHex = otherKeys->Pkcs1Hex();
  HttpRequest notAKey = Pinned(HttpMethod::Get, "/echo");
  notAKey.pinnedRsaKeyHex = "ABCD";
  HttpRequest noKey = Pinned(HttpMethod::Get, "/echo");
  noKey.pinnedRsaKeyHex = "";
  for (const HttpRequest& request : {wrongKey, notAKey, noKey}) {
    HttpResponse response = SendOne(request);
    EXPECT_EQ(response.outcome, HttpOutcome::NoReply) << request.pinnedRsaKeyHex;
  }
  EXPECT_TRUE(SeenRequests().empty()) << "the server must never see the request";
  // The same path with the right key gets through, which shows that the pins caused the failures
  // above.
  EXPECT_EQ(SendOne(Pinned(HttpMethod::Get, "/echo")).status, 200);
}

TEST_F(HttpClientTest, UnpinnedRequestsKeepNormalCertificateChecks) {
  HttpRequest request;
  request.url = server->BaseUrl() + "/echo";
  request.timeoutMs = 5000;
  EXPECT_EQ(SendOne(request).outcome, HttpOutcome::NoReply) << "self-signed: not trusted";
  request.caFile = keys->CertificatePemPath();
  HttpResponse trusted = SendOne(request);
  EXPECT_EQ(trusted.outcome, HttpOutcome::Completed);
  EXPECT_EQ(trusted.status, 200);
}

TEST_F(HttpClientTest, AReplyThatNeverComesEndsAtTheTimeOut) {
  HttpRequest request = Pinned(HttpMethod::Get, "/slow");
  request.timeoutMs = 100;
  EXPECT_EQ(SendOne(request).outcome, HttpOutcome::NoReply);
}

TEST_F(HttpClientTest, RedirectsAreNotFollowed) {
  HttpRequest request = Pinned(HttpMethod::Get, "/redirect");
  // The empty list checked below shows that this header was not carried on to the redirect's
  // target.
  request.headers.Add("id-token", "secret");
  HttpResponse response = SendOne(request);
  EXPECT_EQ(response.outcome, HttpOutcome::Completed);
  EXPECT_EQ(response.status, 302);
  EXPECT_TRUE(SeenRequests().empty());
}

TEST_F(HttpClientTest, AReplyAboveTheSizeLimitIsIncomplete) {
  HttpRequest request = Pinned(HttpMethod::Get, "/large");
  // The route sends 4096 bytes, so the limit is passed while the body arrives; the part received
  // up to then must not be handed over.
  request.maxBodyBytes = 1000;
  HttpResponse response = SendOne(request);
  EXPECT_EQ(response.outcome, HttpOutcome::Incomplete);
  EXPECT_TRUE(response.body.empty());
}

TEST_F(HttpClientTest, CompletionsRunInArrivalOrderAndAThrowingOneEndsOnlyItself) {
  engine::LogCapture log;
  std::vector<std::string> order;
  // Sent first but answered at least 600 ms later, so completion order is the reverse of sending
  // order. The throwing handler therefore runs before this one, which must still be called.
  client.Send(Pinned(HttpMethod::Get, "/slow"), [&](HttpResponse r) { order.push_back(r.body); });
  client.Send(Pinned(HttpMethod::Get, "/echo"), [&](HttpResponse r) {
    order.push_back(r.body);
    throw std::runtime_error("handler broke");
  });
  Drain();
  EXPECT_EQ(order, (std::vector<std::string>{"reply to GET", "slow"}));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "handler broke"));
}

}  // namespace
