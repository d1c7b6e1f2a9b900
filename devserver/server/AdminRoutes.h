#pragma once
#include <httplib.h>

namespace devserver {

struct ServiceHub;

// The test-control listener ("/admin/..."), every call authorised by the admin token.
class AdminRoutes {
 public:
  static void Register(httplib::Server& server, ServiceHub& hub);
};

}  // namespace devserver
