/*
 * Puts one wrapper around each route handler before handing it to the HTTP library. For a request,
 * Run fills a RequestContext, takes the matching fault rule, then delays, replaces or runs the
 * handler, changes the body if asked, and lastly adds the common headers and cuts the reply if
 * told to. The hub is the state shared between requests; the context belongs to one request.
 * Specific routes must be registered before AddFallbacks, because the library uses the first
 * pattern that matches.
 */
#include "devserver/server/Router.h"

#include <algorithm>
#include <iostream>

#include "devserver/server/HttpUtil.h"
#include "devserver/server/ServerClock.h"
#include "devserver/server/ServiceHub.h"

namespace devserver {

Router::Router(httplib::Server& server, ServiceHub& hub) : m_server(server), m_hub(hub) {}

httplib::Server::Handler Router::Wrap(Handler handler) {
  // The closure holds the hub's address and its own handler, so the hub must live as long as the
  // server can call the route.
  ServiceHub* hub = &m_hub;
  return [hub, handler = std::move(handler)](const httplib::Request& request,
                                             httplib::Response& response) {
    Run(*hub, handler, request, response);
  };
}

void Router::Get(const std::string& pattern, Handler handler) {
  m_server.Get(pattern, Wrap(std::move(handler)));
}
void Router::Post(const std::string& pattern, Handler handler) {
  m_server.Post(pattern, Wrap(std::move(handler)));
}
void Router::Put(const std::string& pattern, Handler handler) {
  m_server.Put(pattern, Wrap(std::move(handler)));
}
void Router::Delete(const std::string& pattern, Handler handler) {
  m_server.Delete(pattern, Wrap(std::move(handler)));
}

void Router::AddFallbacks() {
  auto notFound = [](const httplib::Request&, httplib::Response& response, RequestContext&) {
    HttpUtil::SendError(response, 404, "NOT_FOUND", "no such route");
  };
  Get(".*", notFound);
  Post(".*", notFound);
  Put(".*", notFound);
  Delete(".*", notFound);
  m_server.Patch(".*", Wrap(notFound));
}

void Router::Run(ServiceHub& hub, const Handler& handler, const httplib::Request& request,
                 httplib::Response& response) {
  RequestContext context;
  context.nowMs = hub.clock.NowMs();
  std::tie(context.rawPath, context.rawQuery) = HttpUtil::SplitTarget(request.target);
  // Token lifetimes run on the real clock, so shifting the game clock never logs clients out.
  std::string idToken = request.get_header_value("id-token");
  if (!idToken.empty()) {
    context.account = hub.identity.VerifyIdToken(idToken, ServerClock::RealNowMs());
  }
  // Taken after the token check because a rule is matched against the uid too; a request without a
  // valid token is matched with an empty uid.
  context.fault =
      hub.faults.Take(request.method, context.rawPath, context.account ? context.account->uid : "");
  const auto& fault = context.fault;
  try {
    if (fault && fault->delayMs > 0)
      hub.Sleep(fault->delayMs);
    // Without apply the handler never runs and nothing it would change is changed. With apply it
    // runs first and only the status is replaced: a purchase can be stored while the client sees,
    // say, 503.
    if (fault && fault->status != 0 && !fault->apply) {
      response.status = fault->status;
      response.set_content("", "application/json");
    } else {
      handler(request, response, context);
      if (fault && fault->status != 0)
        response.status = fault->status;
    }
    if (fault && !fault->body.empty()) {
      response.set_content(FaultRules::MangleBody(*fault, response.body), "application/json");
    }
  } catch (const std::exception& error) {
    std::cerr << "devserver: " << request.method << " " << context.rawPath
              << " failed: " << error.what() << "\n";
    HttpUtil::SendError(response, 500, "INTERNAL", "internal error");
  }
  // Outside the try block, so a 500 from a thrown exception also carries the time and request-id
  // headers.
  FinishHeaders(hub, request, response, context);
  if (fault && fault->drop)
    CutAfterHeaders(response);
}

// The headers promise the whole body, then the provider gives up: the connection closes with
// the reply half-sent, as a lost connection would leave it.
void Router::CutAfterHeaders(httplib::Response& response) {
  // At least one byte is promised, so that even an empty reply has something left to cut. The size
  // must be read before the body is cleared.
  const size_t length = std::max<size_t>(response.body.size(), 1);
  const std::string type = response.get_header_value("Content-Type");
  response.body.clear();
  response.set_content_provider(length, type.empty() ? "application/json" : type,
                                [](size_t, size_t, httplib::DataSink&) { return false; });
}

void Router::FinishHeaders(ServiceHub& hub, const httplib::Request& request,
                           httplib::Response& response, const RequestContext& context) {
  const auto& fault = context.fault;
  std::string timeHeader = fault ? fault->timeHeader : "";
  if (timeHeader == "garbled") {
    response.set_header(kTimeHeader, "garbled-" + std::to_string(hub.clock.NowMs()) + "x");
  } else if (timeHeader != "missing") {
    // The clock is read again here, so the header includes any forced delay, unlike context.nowMs.
    response.set_header(kTimeHeader, std::to_string(hub.clock.NowMs()));
  }
  if (!request.has_header(kRequestIdHeader))
    return;
  std::string echo = request.get_header_value(kRequestIdHeader);
  std::string mode = fault ? fault->batchEcho : "";
  if (mode == "missing")
    return;
  if (mode == "altered") {
    char* end = nullptr;
    long long number = std::strtoll(echo.c_str(), &end, 10);
    // A whole number is shifted by 1000, so "41" becomes "1041"; text that does not parse to its
    // end gets a suffix, so "41a" becomes "41a-x" and an empty id becomes "-x".
    echo = (end && *end == '\0' && !echo.empty()) ? std::to_string(number + 1000) : echo + "-x";
  }
  response.set_header(kRequestIdHeader, echo);
}

}  // namespace devserver
