/*
 * Turns HTTP requests into calls on the hub's SocialService and its answers into JSON or a PNG. A
 * client gets a token from login and presents it to "me"; debug_token inspects a token passed as a
 * parameter, and pictures need none. Tokens are issued and checked against the same clock,
 * ServerClock::RealNowMs. The handlers keep a reference to the service, so the hub must outlive
 * the router.
 */
#include "devserver/server/SocialRoutes.h"

#include <sstream>

#include "devserver/server/HttpUtil.h"
#include "devserver/server/PngEncoder.h"
#include "devserver/server/ServerClock.h"
#include "devserver/server/ServiceHub.h"
#include "devserver/server/SocialService.h"

namespace devserver {

// A bearer token in the request wins over the access_token parameter. With neither, the result is
// empty, which VerifyAccessToken turns down without a query.
static std::string AccessTokenOf(const httplib::Request& request, const RequestContext& context) {
  std::string bearer = HttpUtil::BearerToken(request);
  if (!bearer.empty())
    return bearer;
  auto query = HttpUtil::ParseQuery(context.rawQuery);
  auto it = query.find("access_token");
  return it == query.end() ? "" : it->second;
}

// The type and code are the same for each caller, including the 404 for an unknown picture; only
// the status and message tell the cases apart.
static void GraphError(httplib::Response& response, int status, const std::string& message) {
  HttpUtil::SendJson(
      response, status,
      {{"error", {{"message", message}, {"type", "OAuthException"}, {"code", 190}}}});
}

// Without the parameter the list is just "name". A present but empty parameter gives an empty
// list, for which Profile returns the id alone. Empty items are dropped: "name,,friends" gives two
// fields.
static std::vector<std::string> FieldsOf(const RequestContext& context) {
  auto query = HttpUtil::ParseQuery(context.rawQuery);
  auto it = query.find("fields");
  std::vector<std::string> fields;
  if (it == query.end())
    return {"name"};
  std::stringstream list(it->second);
  for (std::string field; std::getline(list, field, ',');) {
    if (!field.empty())
      fields.push_back(field);
  }
  return fields;
}

// The result is the side of a square in pixels. Only these three values can come out, so a request
// cannot ask for an image of arbitrary size.
static int PictureSize(const RequestContext& context) {
  auto query = HttpUtil::ParseQuery(context.rawQuery);
  auto it = query.find("type");
  std::string type = it == query.end() ? "normal" : it->second;
  if (type == "small")
    return 50;
  if (type == "large")
    return 200;
  return 100;  // "normal", "square" and anything else
}

void SocialRoutes::Register(Router& router, ServiceHub& hub) {
  // Capturing this reference by reference binds the lambdas to the service itself, so they stay
  // valid after Register returns.
  SocialService& social = hub.social;
  router.Post("/social/v1/login", [&social](const httplib::Request& request,
                                            httplib::Response& response, RequestContext&) {
    auto body = HttpUtil::JsonBody(request);
    // Without a usable body the id is empty. ParseUsers refuses empty ids, so such a request ends
    // in the same 404 as an unknown user.
    std::string userId = body ? HttpUtil::StringMember(*body, "userId") : "";
    auto token = social.Login(userId, ServerClock::RealNowMs());
    if (!token) {
      return HttpUtil::SendError(response, 404, "UNKNOWN_USER", "no such test user");
    }
    auto granted = nlohmann::ordered_json::array({"public_profile", "email", "user_friends"});
    // The permissions only shape this reply: an array in the request replaces the default list,
    // and nothing about them is stored with the token.
    if (body && body->contains("permissions") && (*body)["permissions"].is_array()) {
      granted = (*body)["permissions"];
    }
    HttpUtil::SendJson(response, 200,
                       {{"accessToken", *token},
                        {"userId", userId},
                        {"expiresAt", ServerClock::RealNowMs() + SocialService::kTokenLifetimeMs},
                        {"grantedPermissions", granted}});
  });
  // The test users, for the client's own login chooser (there is no login page here).
  router.Get("/social/v1/test-users",
             [&social](const httplib::Request&, httplib::Response& response, RequestContext&) {
               nlohmann::ordered_json data = nlohmann::ordered_json::array();
               for (const SocialUser& user : social.Users()) {
                 data.push_back({{"id", user.id},
                                 {"name", user.name},
                                 {"first_name", user.firstName},
                                 {"last_name", user.lastName}});
               }
               HttpUtil::SendJson(response, 200, {{"data", data}});
             });
  router.Get("/social/v1/me", [&social](const httplib::Request& request,
                                        httplib::Response& response, RequestContext& context) {
    auto userId =
        social.VerifyAccessToken(AccessTokenOf(request, context), ServerClock::RealNowMs());
    // The token check and the user lookup lock the database separately, so the user may be gone by
    // the second step. That case gets the same 401 as a bad token.
    auto user = userId ? social.Find(*userId) : std::nullopt;
    if (!user)
      return GraphError(response, 401, "Invalid OAuth access token.");
    HttpUtil::SendJson(response, 200, social.Profile(*user, FieldsOf(context)));
  });
  router.Get(
      "/social/v1/debug_token",
      [&social](const httplib::Request&, httplib::Response& response, RequestContext& context) {
        auto query = HttpUtil::ParseQuery(context.rawQuery);
        auto it = query.find("input_token");
        // A missing input_token is not an error: the reply is still a 200, with is_valid false and
        // no user_id.
        auto userId = it == query.end()
                          ? std::nullopt
                          : social.VerifyAccessToken(it->second, ServerClock::RealNowMs());
        nlohmann::ordered_json data = {{"is_valid", userId.has_value()}};
        if (userId)
          data["user_id"] = *userId;
        HttpUtil::SendJson(response, 200, {{"data", data}});
      });
  // The pattern takes 1 to 19 digits, the same range that SocialService accepts for ids. Widening
  // one means widening the other.
  router.Get(R"(/social/v1/(\d{1,19})/picture)",
             [&social](const httplib::Request& request, httplib::Response& response,
                       RequestContext& context) {
               auto user = social.Find(request.matches[1]);
               if (!user)
                 return GraphError(response, 404, "Unknown user.");
               int size = PictureSize(context);
               // The casts keep the low eight bits after each shift, so 0x4a90d9 becomes red 0x4a,
               // green 0x90 and blue 0xd9.
               response.set_content(
                   PngEncoder::SolidColour(size, size, static_cast<uint8_t>(user->colour >> 16),
                                           static_cast<uint8_t>(user->colour >> 8),
                                           static_cast<uint8_t>(user->colour)),
                   "image/png");
             });
}

}  // namespace devserver
