/*
 * Maps HTTP requests under /identity/v1/ to calls on the hub's IdentityService and turns the
 * results into JSON replies. Register installs the handlers once. After that a request passes
 * through body or bearer-token extraction and a service call, and results that carry a session or
 * an error go through Reply. The handlers keep references into the hub, so the hub has to outlive
 * the router.
 */
#include "devserver/server/IdentityRoutes.h"

#include "devserver/server/HttpUtil.h"
#include "devserver/server/IdTokenIssuer.h"
#include "devserver/server/ServerClock.h"
#include "devserver/server/ServiceHub.h"

namespace devserver {

// expiresIn is in seconds and comes from the issuer's constant, not from the token in the session.
// ordered_json keeps the fields in the order written here.
nlohmann::ordered_json IdentityRoutes::SessionJson(const IdentitySession& session) {
  return {{"uid", session.account.uid},
          {"idToken", session.idToken},
          {"refreshToken", session.refreshToken},
          {"expiresIn", IdTokenIssuer::kLifetimeSeconds},
          {"isNewUser", session.isNewUser},
          {"account", IdentityService::ToJson(session.account)}};
}

// get_if gives a pointer only when the variant holds an error, so std::get below is reached only
// with a session. The error brings its own HTTP status, such as 409 for EMAIL_EXISTS.
static void Reply(httplib::Response& response, const IdentityResult& result) {
  if (auto* error = std::get_if<IdentityError>(&result)) {
    return HttpUtil::SendError(response, error->status, error->code, error->message);
  }
  HttpUtil::SendJson(response, 200, IdentityRoutes::SessionJson(std::get<IdentitySession>(result)));
}

using BodyHandler = std::function<IdentityResult(const nlohmann::json& body)>;

// Parses the JSON body and replies with the result of `handler`.
static Router::Handler WithBody(BodyHandler handler) {
  // The handler is moved into the closure because the route is called long after this function has
  // returned.
  return [handler = std::move(handler)](const httplib::Request& request,
                                        httplib::Response& response, RequestContext&) {
    auto body = HttpUtil::JsonBody(request);
    // Valid JSON of another kind, such as [1], is refused as well, so handlers can rely on getting
    // an object.
    if (!body || !body->is_object()) {
      return HttpUtil::SendError(response, 400, "INVALID_BODY", "expected a JSON object");
    }
    Reply(response, handler(*body));
  };
}

void IdentityRoutes::Register(Router& router, ServiceHub& hub) {
  IdentityService& identity = hub.identity;
  // Handlers call this for each request; a time taken here directly would stay fixed at the moment
  // of registration.
  auto now = [] { return ServerClock::RealNowMs(); };
  // The body is ignored, yet WithBody still demands an object, so a guest sign-up has to send at
  // least {}.
  router.Post("/identity/v1/signup/anonymous", WithBody([&identity, now](const nlohmann::json&) {
                return identity.SignUpAnonymous(now());
              }));
  router.Post("/identity/v1/signup/email", WithBody([&identity, now](const nlohmann::json& body) {
                return identity.SignUpEmail(HttpUtil::StringMember(body, "email"),
                                            HttpUtil::StringMember(body, "password"),
                                            HttpUtil::StringMember(body, "displayName"), now());
              }));
  router.Post("/identity/v1/signin/email", WithBody([&identity, now](const nlohmann::json& body) {
                return identity.SignInEmail(HttpUtil::StringMember(body, "email"),
                                            HttpUtil::StringMember(body, "password"), now());
              }));
  router.Post("/identity/v1/signin/social", WithBody([&identity, now](const nlohmann::json& body) {
                return identity.SignInSocial(HttpUtil::StringMember(body, "accessToken"), now());
              }));
  router.Post("/identity/v1/token", WithBody([&identity, now](const nlohmann::json& body) {
                return identity.Refresh(HttpUtil::StringMember(body, "refreshToken"), now());
              }));
  // Written out instead of using WithBody, because a BodyHandler sees only the body and this route
  // also needs the bearer token from the request.
  router.Post(
      "/identity/v1/link/social", [&identity, now](const httplib::Request& request,
                                                   httplib::Response& response, RequestContext&) {
        auto body = HttpUtil::JsonBody(request);
        if (!body || !body->is_object()) {
          return HttpUtil::SendError(response, 400, "INVALID_BODY", "expected a JSON object");
        }
        Reply(response, identity.LinkSocial(HttpUtil::BearerToken(request),
                                            HttpUtil::StringMember(*body, "accessToken"), now()));
      });
  router.Post("/identity/v1/signout", [&identity](const httplib::Request& request,
                                                  httplib::Response& response, RequestContext&) {
    auto body = HttpUtil::JsonBody(request);
    std::string refreshToken = body ? HttpUtil::StringMember(*body, "refreshToken") : "";
    // Revoking reports false when no stored token matched, so signing out twice with the same
    // token gives 204 first and 401 the second time.
    if (refreshToken.empty() || !identity.RevokeRefreshToken(refreshToken)) {
      return HttpUtil::SendError(response, 401, "INVALID_REFRESH_TOKEN",
                                 "The refresh token is not valid.");
    }
    response.status = 204;
  });
  router.Get("/identity/v1/account", [&identity, now](const httplib::Request& request,
                                                      httplib::Response& response,
                                                      RequestContext&) {
    auto account = identity.VerifyIdToken(HttpUtil::BearerToken(request), now());
    if (!account) {
      return HttpUtil::SendError(response, 401, "INVALID_ID_TOKEN", "The ID token is not valid.");
    }
    HttpUtil::SendJson(response, 200, IdentityService::ToJson(*account));
  });
  // Captures the hub rather than the identity service, since the key set comes straight from the
  // issuer.
  router.Get("/identity/v1/jwks",
             [&hub](const httplib::Request&, httplib::Response& response, RequestContext&) {
               HttpUtil::SendJson(response, 200, hub.issuer.Jwks());
             });
}

}  // namespace devserver
