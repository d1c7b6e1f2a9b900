#pragma once
#include "devserver/server/Router.h"

namespace devserver {

struct ServiceHub;

// "/identity/v1/...": sign-up, sign-in, linking, token refresh, account and key set.
class IdentityRoutes {
 public:
  static void Register(Router& router, ServiceHub& hub);
  static nlohmann::ordered_json SessionJson(const IdentitySession& session);
};

}  // namespace devserver
