#pragma once
#include <string>
#include <utility>

#include "devserver/server/Router.h"

namespace devserver {

struct ServiceHub;

// "/api/v1": the id-token check, "/batch", and every other route handed to GameApi; plus the
// bare-URL ping.
class GameRoutes {
 public:
  static constexpr size_t kMaxBatchEntries = 100;
  static void Register(Router& router, ServiceHub& hub);

 private:
  static void Forward(ServiceHub& hub, const httplib::Request& request, httplib::Response& response,
                      RequestContext& context);
  static void Batch(ServiceHub& hub, const httplib::Request& request, httplib::Response& response,
                    RequestContext& context);
  // One batch entry: (code, body text).
  static std::pair<int, std::string> BatchEntry(ServiceHub& hub, const std::string& url,
                                                const RequestContext& context);
  static std::pair<int, std::string> CallGame(ServiceHub& hub, const std::string& method,
                                              const std::string& rawPath,
                                              const std::string& rawQuery, const std::string& body,
                                              const RequestContext& context);
};

}  // namespace devserver
