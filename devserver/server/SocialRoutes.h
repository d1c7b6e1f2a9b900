#pragma once
#include "devserver/server/Router.h"

namespace devserver {

struct ServiceHub;

// "/social/v1/...": test-user login, "/me" profile queries, pictures, token inspection.
class SocialRoutes {
 public:
  static void Register(Router& router, ServiceHub& hub);
};

}  // namespace devserver
