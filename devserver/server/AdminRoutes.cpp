/*
 * Connects the /admin URLs to calls on the services held by ServiceHub. Register adds the routes
 * group by group, and each handler is wrapped by Guarded, which checks the token, parses the body
 * and turns exceptions into error replies. Handlers therefore report bad input by throwing and
 * write only their own replies. They keep a reference to the hub, so the hub must outlive the
 * server. Routes that need the time take it from the hub's adjustable clock, except for minting
 * identity tokens, which uses real time.
 */
#include "devserver/server/AdminRoutes.h"

#include <iostream>

#include "devserver/game/GameApi.h"
#include "devserver/server/AnalyticsCollector.h"
#include "devserver/server/Crypto.h"
#include "devserver/server/FaultRules.h"
#include "devserver/server/HttpUtil.h"
#include "devserver/server/IdentityService.h"
#include "devserver/server/PushService.h"
#include "devserver/server/RemoteConfig.h"
#include "devserver/server/RequestJournal.h"
#include "devserver/server/ServerClock.h"
#include "devserver/server/ServiceHub.h"
#include "devserver/server/SocialService.h"
#include "devserver/server/StoreService.h"

namespace devserver {

using JsonHandler =
    std::function<void(const nlohmann::json& body, const httplib::Request&, httplib::Response&)>;

// Checks the admin token, parses the body and turns bad input into a 400.
static httplib::Server::Handler Guarded(ServiceHub& hub, JsonHandler handler) {
  // The handler is moved into the closure because it must live as long as the route, while the hub
  // is only referenced.
  return [&hub, handler = std::move(handler)](const httplib::Request& request,
                                              httplib::Response& response) {
    // The token is checked before the body is looked at, so a caller without it gets a 401 even
    // when the body is broken too.
    if (!Crypto::ConstantTimeEquals(HttpUtil::BearerToken(request), hub.adminToken)) {
      return HttpUtil::SendError(response, 401, "UNAUTHENTICATED", "admin token required");
    }
    // This runs for GET and DELETE as well, although their handlers ignore the parsed body.
    auto body = HttpUtil::JsonBody(request);
    if (!body)
      return HttpUtil::SendError(response, 400, "INVALID_BODY", "body is not JSON");
    // The order of the catch blocks matters: invalid_argument and the JSON exceptions are
    // std::exceptions too, so the general block placed first would turn bad input into a 500. For
    // example, {"offsetMs":"5"} makes get<int64_t>() throw a JSON type error, which becomes a 400.
    // Only the 500 case is logged.
    try {
      handler(*body, request, response);
    } catch (const std::invalid_argument& error) {
      HttpUtil::SendError(response, 400, "INVALID_ARGUMENT", error.what());
    } catch (const nlohmann::json::exception& error) {
      HttpUtil::SendError(response, 400, "INVALID_ARGUMENT", error.what());
    } catch (const std::exception& error) {
      std::cerr << "devserver admin: " << request.path << " failed: " << error.what() << "\n";
      HttpUtil::SendError(response, 500, "INTERNAL", error.what());
    }
  };
}

// Shared by GET and POST /admin/clock so that both answer in the same shape.
static nlohmann::ordered_json ClockJson(ServiceHub& hub) {
  return {{"nowMs", hub.clock.NowMs()}, {"offsetMs", hub.clock.OffsetMs()}};
}

static void RegisterControls(httplib::Server& server, ServiceHub& hub) {
  server.Get("/admin/status", Guarded(hub, [&hub](const nlohmann::json&, const httplib::Request&,
                                                  httplib::Response& response) {
               // statusJson already returns JSON text, so it goes out as it is, without SendJson.
               response.set_content(hub.statusJson(), "application/json");
             }));
  server.Post("/admin/reset", Guarded(hub, [&hub](const nlohmann::json&, const httplib::Request&,
                                                  httplib::Response& response) {
                // The reply is sent only after resetAll has returned, so a test can wait for it
                // before going on.
                hub.resetAll();
                HttpUtil::SendJson(response, 200, {{"reset", true}});
              }));
  server.Get("/admin/clock", Guarded(hub, [&hub](const nlohmann::json&, const httplib::Request&,
                                                 httplib::Response& response) {
               HttpUtil::SendJson(response, 200, ClockJson(hub));
             }));
  server.Post("/admin/clock",
              Guarded(hub, [&hub](const nlohmann::json& body, const httplib::Request&,
                                  httplib::Response& response) {
                // The offset is set before the advance is applied, so a call with both moves
                // forward from the new offset. With neither key, or with a body that is not an
                // object, nothing changes and the reply just reports the clock.
                if (body.contains("offsetMs"))
                  hub.clock.SetOffsetMs(body.at("offsetMs").get<int64_t>());
                if (body.contains("advanceMs"))
                  hub.clock.Advance(body.at("advanceMs").get<int64_t>());
                HttpUtil::SendJson(response, 200, ClockJson(hub));
              }));
  server.Get("/admin/faults", Guarded(hub, [&hub](const nlohmann::json&, const httplib::Request&,
                                                  httplib::Response& response) {
               HttpUtil::SendJson(response, 200, {{"faults", hub.faults.List()}});
             }));
  server.Post("/admin/faults",
              Guarded(hub, [&hub](const nlohmann::json& body, const httplib::Request&,
                                  httplib::Response& response) {
                // One rule or a list of rules may be posted, but the reply is a list either way.
                // Three rules give three ids in the order sent, and a single object gives a list
                // of one.
                auto ids = nlohmann::ordered_json::array();
                if (body.is_array()) {
                  for (const auto& rule : body)
                    ids.push_back(hub.faults.Add(rule));
                } else {
                  ids.push_back(hub.faults.Add(body));
                }
                HttpUtil::SendJson(response, 200, {{"ids", ids}});
              }));
  server.Delete("/admin/faults", Guarded(hub, [&hub](const nlohmann::json&, const httplib::Request&,
                                                     httplib::Response& response) {
                  hub.faults.Clear();
                  // The empty list is written directly, under the same key that GET uses, so a
                  // client can read both replies alike.
                  HttpUtil::SendJson(response, 200, {{"faults", nlohmann::ordered_json::array()}});
                }));
  // At most nine digits match, so the largest id is 999999999, which fits an int and keeps
  // std::stoi from throwing out_of_range. A longer number does not reach this handler.
  server.Delete(R"(/admin/faults/(\d{1,9}))",
                Guarded(hub, [&hub](const nlohmann::json&, const httplib::Request& request,
                                    httplib::Response& response) {
                  // Remove reports whether the rule existed, so deleting the same id a second time
                  // gives a 404 rather than a second success.
                  if (!hub.faults.Remove(std::stoi(request.matches[1]))) {
                    return HttpUtil::SendError(response, 404, "NOT_FOUND", "no such rule");
                  }
                  HttpUtil::SendJson(response, 200, {{"removed", true}});
                }));
}

// What the game port answered, in order; DELETE starts the journal afresh.
static void RegisterRequestJournal(httplib::Server& server, ServiceHub& hub) {
  server.Get("/admin/requests", Guarded(hub, [&hub](const nlohmann::json&, const httplib::Request&,
                                                    httplib::Response& response) {
               // Created as an array because a default JSON value is null: an empty journal must
               // answer [] and not null. The other lists built in this file start the same way.
               auto entries = nlohmann::ordered_json::array();
               for (const RequestJournal::Entry& entry : hub.requests->List())
                 entries.push_back(
                     {{"method", entry.method}, {"path", entry.path}, {"status", entry.status}});
               HttpUtil::SendJson(response, 200, {{"requests", entries}});
             }));
  server.Delete(
      "/admin/requests", Guarded(hub, [&hub](const nlohmann::json&, const httplib::Request&,
                                             httplib::Response& response) {
        hub.requests->Clear();
        HttpUtil::SendJson(response, 200, {{"requests", nlohmann::ordered_json::array()}});
      }));
}

static void RegisterServices(httplib::Server& server, ServiceHub& hub) {
  // The name in the path is limited to lower-case letters, digits and hyphens, 1 to 64 of them; a
  // path with other characters does not match this route.
  server.Post(R"(/admin/game/([a-z0-9-]{1,64}))",
              Guarded(hub, [&hub](const nlohmann::json&, const httplib::Request& request,
                                  httplib::Response& response) {
                // The raw body text is passed on, so Guarded's parse serves here only to refuse
                // what is not JSON. The time comes from hub.clock, so a test that moves the clock
                // moves it for these calls too.
                ApiResponse reply =
                    hub.game.Admin(request.matches[1], request.body, hub.clock.NowMs());
                // The game's own status and body are passed through unchanged, so an error it
                // returns does not take the form Guarded gives its errors.
                response.status = reply.status;
                response.set_content(reply.body, "application/json");
              }));
  server.Get("/admin/social/users",
             Guarded(hub, [&hub](const nlohmann::json&, const httplib::Request&,
                                 httplib::Response& response) {
               auto users = nlohmann::ordered_json::array();
               for (const auto& user : hub.social.Users())
                 users.push_back(SocialService::ToJson(user));
               HttpUtil::SendJson(response, 200, {{"users", users}});
             }));
  server.Post("/admin/social/users",
              Guarded(hub, [&hub](const nlohmann::json& body, const httplib::Request&,
                                  httplib::Response& response) {
                // The whole body is parsed before anything is stored, so a list that ParseUsers
                // rejects by throwing leaves the users as they were. The count in the reply is
                // that of the parsed users, new and updated alike.
                auto users = SocialService::ParseUsers(body);
                hub.social.Upsert(users);
                HttpUtil::SendJson(response, 200, {{"upserted", users.size()}});
              }));
  server.Get("/admin/remote-config",
             Guarded(hub, [&hub](const nlohmann::json&, const httplib::Request&,
                                 httplib::Response& response) {
               HttpUtil::SendJson(response, 200, {{"entries", hub.config.Values()}});
             }));
  server.Put("/admin/remote-config",
             Guarded(hub, [&hub](const nlohmann::json& body, const httplib::Request&,
                                 httplib::Response& response) {
               hub.config.Set(body);
               // The values are read back after Set, so the reply shows what the service now holds
               // instead of echoing the request.
               HttpUtil::SendJson(response, 200, {{"entries", hub.config.Values()}});
             }));
  server.Get("/admin/push", Guarded(hub, [&hub](const nlohmann::json&, const httplib::Request&,
                                                httplib::Response& response) {
               HttpUtil::SendJson(response, 200, hub.push.Status());
             }));
  server.Post(
      "/admin/push", Guarded(hub, [&hub](const nlohmann::json& body, const httplib::Request&,
                                         httplib::Response& response) {
        // An empty id is refused before Send is reached; the exception becomes a 400 in Guarded.
        std::string uid = HttpUtil::StringMember(body, "externalUserId");
        if (uid.empty())
          throw std::invalid_argument("externalUserId is required");
        // Without "data" an empty object is sent. The number Send returns goes out with a 200
        // whatever it is, so a test that needs a delivery must look at "recipients" and not at the
        // status.
        int recipients = hub.push.Send(
            uid, HttpUtil::StringMember(body, "title"), HttpUtil::StringMember(body, "body"),
            body.value("data", nlohmann::json::object()), hub.clock.NowMs());
        HttpUtil::SendJson(response, 200, {{"recipients", recipients}});
      }));
}

static void RegisterIdentityAndStore(httplib::Server& server, ServiceHub& hub) {
  server.Get("/admin/identity/accounts",
             Guarded(hub, [&hub](const nlohmann::json&, const httplib::Request&,
                                 httplib::Response& response) {
               auto accounts = nlohmann::ordered_json::array();
               for (const auto& account : hub.identity.Accounts()) {
                 accounts.push_back(IdentityService::ToJson(account));
               }
               HttpUtil::SendJson(response, 200, {{"accounts", accounts}});
             }));
  server.Post(
      "/admin/identity/token",
      Guarded(hub, [&hub](const nlohmann::json& body, const httplib::Request&,
                          httplib::Response& response) {
        std::string uid = HttpUtil::StringMember(body, "uid");
        if (uid.empty())
          throw std::invalid_argument("uid is required");
        // One hour unless the caller says otherwise. The default is written as int64_t because
        // value() returns the type of its default, and a plain 3600 would narrow a larger number
        // to int.
        int64_t lifetime = body.value("expiresInSec", int64_t{3600});
        // Real time is used here instead of hub.clock, so moving the clock through /admin/clock
        // does not shift the time a token is minted from.
        HttpUtil::SendJson(
            response, 200,
            {{"idToken", hub.identity.MintIdToken(uid, lifetime, ServerClock::RealNowMs())}});
      }));
  server.Post("/admin/store/receipt",
              Guarded(hub, [&hub](const nlohmann::json& body, const httplib::Request&,
                                  httplib::Response& response) {
                // The receipt keeps its keys in the order written here, since ordered_json does
                // not sort them. A missing orderId is replaced by a random one, so repeated calls
                // give different receipts, and a missing purchaseTime becomes the hub's current
                // time.
                nlohmann::ordered_json receipt = {
                    {"productId", HttpUtil::StringMember(body, "productId")},
                    {"orderId", body.contains("orderId") ? HttpUtil::StringMember(body, "orderId")
                                                         : "order-" + Crypto::RandomHex(8)},
                    {"purchaseTime", body.value("purchaseTime", hub.clock.NowMs())}};
                // This must stay ahead of SignToken so that no token is signed for a receipt
                // without a product.
                if (receipt["productId"].get<std::string>().empty()) {
                  throw std::invalid_argument("productId is required");
                }
                // orderId is returned beside the token because the caller may not have chosen it
                // and needs it to refer to the order later.
                HttpUtil::SendJson(
                    response, 200,
                    {{"token", hub.store->SignToken(receipt)}, {"orderId", receipt["orderId"]}});
              }));
  // The outcome of the next store purchase: {"outcome":"complete"|"pending"|"fail","reason"}.
  server.Post("/admin/store/script",
              Guarded(hub, [&hub](const nlohmann::json& body, const httplib::Request&,
                                  httplib::Response& response) {
                // This only stores the outcome; the purchase it applies to comes later in a
                // separate request, so a test must script before it buys.
                hub.store->ScriptNext(HttpUtil::StringMember(body, "outcome"),
                                      HttpUtil::StringMember(body, "reason"));
                HttpUtil::SendJson(response, 200, {{"scripted", true}});
              }));
  server.Get(R"(/admin/store/purchases/([A-Za-z0-9.]{1,64}))",
             Guarded(hub, [&hub](const nlohmann::json&, const httplib::Request& request,
                                 httplib::Response& response) {
               // The result must be tested before it is dereferenced. A well-formed but unknown id
               // gets the 404 below, while an id with characters outside the pattern does not
               // match the route at all.
               auto found = hub.store->Find(request.matches[1]);
               if (!found)
                 return HttpUtil::SendError(response, 404, "UNKNOWN_PURCHASE", "no such purchase");
               HttpUtil::SendJson(response, 200, *found);
             }));
  // The payment of a pending purchase arrives: {"orderId"}.
  server.Post("/admin/store/complete",
              Guarded(hub, [&hub](const nlohmann::json& body, const httplib::Request&,
                                  httplib::Response& response) {
                // CompletePending's result is the reply itself. It is given the hub's time, so a
                // test can advance the clock first to make the payment arrive later.
                HttpUtil::SendJson(response, 200,
                                   hub.store->CompletePending(
                                       HttpUtil::StringMember(body, "orderId"), hub.clock.NowMs()));
              }));
}

// The collector's events, for tests: GET (optionally ?agent=NAME) and DELETE.
static void RegisterAnalytics(httplib::Server& server, ServiceHub& hub) {
  server.Get("/admin/analytics/events",
             Guarded(hub, [&hub](const nlohmann::json&, const httplib::Request& request,
                                 httplib::Response& response) {
               // get_param_value gives "" when the query has no "agent", and Events takes "" to
               // mean all agents, so no separate case is needed.
               HttpUtil::SendJson(
                   response, 200,
                   {{"events", hub.analytics->Events(request.get_param_value("agent"))}});
             }));
  server.Delete("/admin/analytics/events",
                Guarded(hub, [&hub](const nlohmann::json&, const httplib::Request&,
                                    httplib::Response& response) {
                  // Reset also forgets the ids already seen, so an event sent before it is
                  // accepted again afterwards.
                  hub.analytics->Reset();
                  HttpUtil::SendJson(response, 200, {{"cleared", true}});
                }));
}

// httplib uses the first registered pattern that matches. No two patterns here share both a method
// and a path, so the groups may be added in any order; a new route that overlaps another would
// change that.
void AdminRoutes::Register(httplib::Server& server, ServiceHub& hub) {
  RegisterControls(server, hub);
  RegisterAnalytics(server, hub);
  RegisterRequestJournal(server, hub);
  RegisterServices(server, hub);
  RegisterIdentityAndStore(server, hub);
}

}  // namespace devserver
