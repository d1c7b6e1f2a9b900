/*
 * Registers the routes for analytics, short links, remote configuration, push messages, content
 * files and the store. Handlers check the input, call a service through the hub and turn its
 * result into a reply; they hold the hub by reference, so it must outlive the server's use of
 * them. WithJson and the store's guarded helper turn expected exceptions into error replies, and
 * other standard exceptions reach the Router, which answers 500. Register must run before the
 * Router's fallbacks are added, or those would match first.
 */
#include "devserver/server/ServiceRoutes.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>

#include "devserver/server/AnalyticsCollector.h"
#include "devserver/server/ContentCatalogue.h"
#include "devserver/server/HttpUtil.h"
#include "devserver/server/PushService.h"
#include "devserver/server/RemoteConfig.h"
#include "devserver/server/ServerClock.h"
#include "devserver/server/ServiceHub.h"
#include "devserver/server/ShortLinkService.h"
#include "devserver/server/StoreService.h"

namespace devserver {

// The push routes read the token from the request's bearer token, not from the "id-token" header
// that fills context.account. Expiry is judged by the real clock, so a shifted game clock does not
// matter.
static std::optional<IdentityAccount> BearerAccount(ServiceHub& hub,
                                                    const httplib::Request& request) {
  return hub.identity.VerifyIdToken(HttpUtil::BearerToken(request), ServerClock::RealNowMs());
}

static void RegisterPush(Router& router, ServiceHub& hub) {
  router.Post("/push/v1/register", [&hub](const httplib::Request& request,
                                          httplib::Response& response, RequestContext& context) {
    auto account = BearerAccount(hub, request);
    if (!account) {
      return HttpUtil::SendError(response, 401, "INVALID_ID_TOKEN", "The ID token is not valid.");
    }
    auto body = HttpUtil::JsonBody(request);
    // A missing or unreadable body counts as an empty externalUserId, which fails the comparison
    // with a non-empty uid; the body is therefore dereferenced only after that check.
    std::string externalUserId = body ? HttpUtil::StringMember(*body, "externalUserId") : "";
    if (externalUserId != account->uid) {
      return HttpUtil::SendError(response, 403, "EXTERNAL_ID_MISMATCH",
                                 "externalUserId must be the signed-in account's uid");
    }
    std::string deviceId = HttpUtil::StringMember(*body, "deviceId");
    if (deviceId.size() > 128) {
      return HttpUtil::SendError(response, 400, "INVALID_DEVICE", "deviceId is too long");
    }
    // The reply carries the id that Register returns, so the client should go on with that one
    // rather than the one it sent.
    std::string id = hub.push.Register(account->uid, deviceId, context.nowMs);
    HttpUtil::SendJson(response, 200, {{"deviceId", id}, {"externalUserId", account->uid}});
  });
  router.Get("/push/v1/poll", [&hub](const httplib::Request& request, httplib::Response& response,
                                     RequestContext& context) {
    auto account = BearerAccount(hub, request);
    if (!account) {
      return HttpUtil::SendError(response, 401, "INVALID_ID_TOKEN", "The ID token is not valid.");
    }
    auto query = HttpUtil::ParseQuery(context.rawQuery);
    auto device = query.find("deviceId");
    auto wait = query.find("waitMs");
    int64_t waitMs = wait == query.end() ? 0 : std::atoll(wait->second.c_str());
    // Text that is not a number reads as 0 and a negative wait is raised to 0; anything above
    // kMaxPollWaitMs is cut down to it, which bounds how long one poll can ask to wait.
    waitMs = std::clamp<int64_t>(waitMs, 0, ServiceRoutes::kMaxPollWaitMs);
    // A request without deviceId skips the poll and gets the same 404 as a device for which Poll
    // returns nothing.
    auto messages =
        device == query.end() ? std::nullopt : hub.push.Poll(account->uid, device->second, waitMs);
    if (!messages) {
      return HttpUtil::SendError(response, 404, "UNKNOWN_DEVICE",
                                 "no such device registered to this account");
    }
    HttpUtil::SendJson(response, 200, {{"messages", *messages}});
  });
}

static void RegisterContent(Router& router, ServiceHub& hub) {
  router.Get("/content/v1/catalogue",
             [&hub](const httplib::Request&, httplib::Response& response, RequestContext&) {
               HttpUtil::SendJson(response, 200, hub.content.Catalogue());
             });
  // The pattern accepts slashes, so a content name may contain folders.
  router.Get("/content/v1/files/(.+)",
             [&hub](const httplib::Request&, httplib::Response& response, RequestContext& context) {
               static constexpr std::string_view kPrefix = "/content/v1/files/";
               // Cut from the still-encoded path and decoded once: "a%20b.png" becomes "a b.png".
               // The library has already decoded request.path, so decoding that would turn a
               // literal "%25" into the wrong name.
               std::string name = HttpUtil::PercentDecode(context.rawPath.substr(kPrefix.size()));
               auto file = hub.content.Find(name);
               std::ifstream in;
               // The path opened is the one in the catalogue entry, not the name from the request.
               // An entry whose file cannot be opened gets the same 404 as an unknown name.
               if (file)
                 in.open(file->path, std::ios::binary);
               if (!file || !in.is_open()) {
                 return HttpUtil::SendError(response, 404, "NOT_FOUND", "no such content file");
               }
               std::ostringstream bytes;
               bytes << in.rdbuf();
               // The hash comes from the catalogue entry and is not computed from the bytes just
               // read.
               response.set_header("x-content-sha256", file->sha256);
               response.set_content(bytes.str(), file->contentType);
             });
}

// Bad input of a JSON route becomes a 400 with the reason.
template <class Handle>
static void WithJson(const httplib::Request& request, httplib::Response& response, Handle handle) {
  auto body = HttpUtil::JsonBody(request);
  // Valid JSON that is not an object, such as an array or a number, is refused here too, so
  // handlers can look up members directly.
  if (!body || !body->is_object()) {
    return HttpUtil::SendError(response, 400, "INVALID_BODY", "expected a JSON object");
  }
  try {
    handle(*body);
  } catch (const std::invalid_argument& error) {
    HttpUtil::SendError(response, 400, "INVALID_ARGUMENT", error.what());
  }
}

static void RegisterAnalytics(Router& router, ServiceHub& hub) {
  router.Post("/analytics/v1/batch", [&hub](const httplib::Request& request,
                                            httplib::Response& response, RequestContext& context) {
    WithJson(request, response, [&](const nlohmann::json& body) {
      // Stamped with the shiftable server clock, so test controls that move the time also move
      // what is recorded.
      auto accepted = hub.analytics->Append(body, context.nowMs);
      HttpUtil::SendJson(response, 200,
                         {{"accepted", accepted.accepted}, {"duplicates", accepted.duplicates}});
    });
  });
}

static void RegisterLinks(Router& router, ServiceHub& hub) {
  router.Post("/links/v1/shorten", [&hub](const httplib::Request& request,
                                          httplib::Response& response, RequestContext& context) {
    WithJson(request, response, [&](const nlohmann::json& body) {
      HttpUtil::SendJson(response, 200, hub.links->Shorten(body, context.nowMs));
    });
  });
  router.Get("/links/v1/resolve",
             [&hub](const httplib::Request&, httplib::Response& response, RequestContext& context) {
               auto query = HttpUtil::ParseQuery(context.rawQuery);
               auto link = query.find("link");
               // A missing link parameter is answered like an unknown link, without asking the
               // service.
               auto found = link == query.end() ? std::nullopt : hub.links->Resolve(link->second);
               if (!found)
                 return HttpUtil::SendError(response, 404, "UNKNOWN_LINK", "no such short link");
               HttpUtil::SendJson(response, 200, *found);
             });
  // A short link opened in a browser: the devserver is the link domain "<host>/l".
  router.Get("/l/([A-Za-z0-9_-]{1,100})", [&hub](const httplib::Request& request,
                                                 httplib::Response& response, RequestContext&) {
    auto found = hub.links->Resolve("https://" + request.get_header_value("Host") + request.path);
    if (!found)
      return HttpUtil::SendError(response, 404, "UNKNOWN_LINK", "no such short link");
    response.status = 302;
    response.set_header("Location", (*found)["deepLink"].get<std::string>());
  });
}

// The app store: "/store/v1/purchases/<orderId>[/consume]" (order ids are "DEV." and hex).
static void RegisterStore(Router& router, ServiceHub& hub) {
  static constexpr std::string_view kPurchases = "/store/v1/purchases/";
  // Serves both purchase routes: "/store/v1/purchases/DEV.1a2b/consume" leaves "DEV.1a2b/consume",
  // which is cut at the slash to "DEV.1a2b"; without a slash the whole rest is the id.
  auto orderIdOf = [](const RequestContext& context) {
    std::string rest = context.rawPath.substr(kPurchases.size());
    const size_t slash = rest.find('/');
    return slash == std::string::npos ? rest : rest.substr(0, slash);
  };
  // A StoreError brings its own HTTP status and code, so the store decides how a refusal looks to
  // the client.
  auto guarded = [](httplib::Response& response, const std::function<void()>& handle) {
    try {
      handle();
    } catch (const StoreError& error) {
      HttpUtil::SendError(response, error.Status(), error.Code(), error.what());
    }
  };
  router.Get("/store/v1/products", [&hub](const httplib::Request&, httplib::Response& response,
                                          RequestContext& context) {
    auto query = HttpUtil::ParseQuery(context.rawQuery);
    auto currency = query.find("currency");
    // Without a currency parameter the store receives an empty string and decides what that means.
    HttpUtil::SendJson(response, 200,
                       hub.store->Products(currency == query.end() ? "" : currency->second));
  });
  router.Post(
      "/store/v1/purchases", [&hub, guarded](const httplib::Request& request,
                                             httplib::Response& response, RequestContext& context) {
        WithJson(request, response, [&](const nlohmann::json& body) {
          // Guarded sits inside WithJson: a StoreError is answered first, and an invalid_argument
          // that is not one goes on to become a 400.
          guarded(response, [&] {
            HttpUtil::SendJson(
                response, 200,
                hub.store->Purchase(HttpUtil::StringMember(body, "productId"),
                                    HttpUtil::StringMember(body, "accountId"), context.nowMs));
          });
        });
      });
  // The character class has no slash, so this pattern cannot take the consume path; an id longer
  // than 64 characters matches neither route and ends in the fallback 404.
  router.Get("/store/v1/purchases/([A-Za-z0-9.]{1,64})",
             [&hub, orderIdOf](const httplib::Request&, httplib::Response& response,
                               RequestContext& context) {
               auto found = hub.store->Find(orderIdOf(context));
               if (!found)
                 return HttpUtil::SendError(response, 404, "UNKNOWN_PURCHASE", "no such purchase");
               HttpUtil::SendJson(response, 200, *found);
             });
  router.Post("/store/v1/purchases/([A-Za-z0-9.]{1,64})/consume",
              [&hub, orderIdOf, guarded](const httplib::Request&, httplib::Response& response,
                                         RequestContext& context) {
                guarded(response, [&] {
                  // Consume reports a refusal by throwing, so the success reply below is sent only
                  // when it returns.
                  hub.store->Consume(orderIdOf(context));
                  HttpUtil::SendJson(response, 200, {{"consumed", true}});
                });
              });
}

void ServiceRoutes::Register(Router& router, ServiceHub& hub) {
  RegisterAnalytics(router, hub);
  RegisterLinks(router, hub);
  router.Get("/remote-config/v1/values",
             [&hub](const httplib::Request&, httplib::Response& response, RequestContext&) {
               HttpUtil::SendJson(response, 200, {{"entries", hub.config.Values()}});
             });
  RegisterPush(router, hub);
  RegisterContent(router, hub);
  RegisterStore(router, hub);
}

}  // namespace devserver
