#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <httplib.h>

#include "devserver/server/FaultRules.h"
#include "devserver/server/IdentityService.h"

namespace devserver {

struct ServiceHub;

// What the wrapper found out about a request before its handler runs.
struct RequestContext {
  int64_t nowMs = 0;                       // server clock (shiftable)
  std::optional<IdentityAccount> account;  // from a valid "id-token"
  std::optional<FaultRule> fault;          // the test-control rule that matched, if any
  std::string rawPath;                     // still percent-encoded
  std::string rawQuery;
};

// Registers the main listener's routes behind one wrapper that applies the test controls, the
// server-time header and the request-id echo to every reply.
class Router {
 public:
  using Handler = std::function<void(const httplib::Request&, httplib::Response&, RequestContext&)>;
  static constexpr const char* kTimeHeader = "x-quillmere-response-timestamp";
  static constexpr const char* kRequestIdHeader = "x-quillmere-request-id";

  Router(httplib::Server& server, ServiceHub& hub);
  void Get(const std::string& pattern, Handler handler);
  void Post(const std::string& pattern, Handler handler);
  void Put(const std::string& pattern, Handler handler);
  void Delete(const std::string& pattern, Handler handler);
  // Unknown routes: 404 with the same headers.
  void AddFallbacks();

 private:
  httplib::Server::Handler Wrap(Handler handler);
  // Static: the registered handlers outlive this registering object.
  static void Run(ServiceHub& hub, const Handler& handler, const httplib::Request& request,
                  httplib::Response& response);
  static void CutAfterHeaders(httplib::Response& response);
  static void FinishHeaders(ServiceHub& hub, const httplib::Request& request,
                            httplib::Response& response, const RequestContext& context);
  httplib::Server& m_server;
  ServiceHub& m_hub;
};

}  // namespace devserver
