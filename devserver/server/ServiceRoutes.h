#pragma once
#include "devserver/server/Router.h"

namespace devserver {

struct ServiceHub;

// Remote configuration, push registration and polling, and the content server.
class ServiceRoutes {
 public:
  static constexpr int64_t kMaxPollWaitMs = 30000;
  static void Register(Router& router, ServiceHub& hub);
};

}  // namespace devserver
