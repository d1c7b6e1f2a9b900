/*
 * Answers the ping and turns HTTP requests under /api/v1 into game calls. A plain request goes
 * from Forward to CallGame, which copies the caller's account and the request time into an
 * ApiRequest; a batch takes its GET entries through BatchEntry to the same CallGame. Forward and
 * Batch reject a request without an account first, because BatchEntry and CallGame dereference it
 * unchecked.
 */
#include "devserver/server/GameRoutes.h"

#include "devserver/game/GameApi.h"
#include "devserver/server/HttpUtil.h"
#include "devserver/server/ServiceHub.h"

namespace devserver {

static constexpr std::string_view kPrefix = "/api/v1";

// The handlers keep a reference to hub, so it must outlive the router's use of them.
void GameRoutes::Register(Router& router, ServiceHub& hub) {
  router.Get("/", [](const httplib::Request&, httplib::Response& response, RequestContext&) {
    HttpUtil::SendJson(response, 200, {{"status", "ok"}});
  });
  // Registered ahead of the POST pattern below, which matches this path too.
  router.Post("/api/v1/batch",
              [&hub](const httplib::Request& request, httplib::Response& response,
                     RequestContext& context) { Batch(hub, request, response, context); });
  auto forward = [&hub](const httplib::Request& request, httplib::Response& response,
                        RequestContext& context) { Forward(hub, request, response, context); };
  router.Get("/api/v1/.*", forward);
  router.Post("/api/v1/.*", forward);
  router.Put("/api/v1/.*", forward);
  router.Delete("/api/v1/.*", forward);
}

static void Unauthorized(httplib::Response& response) {
  HttpUtil::SendError(response, 401, "UNAUTHENTICATED", "missing or invalid id-token");
}

std::pair<int, std::string> GameRoutes::CallGame(ServiceHub& hub, const std::string& method,
                                                 const std::string& rawPath,
                                                 const std::string& rawQuery,
                                                 const std::string& body,
                                                 const RequestContext& context) {
  ApiRequest apiRequest;
  apiRequest.method = method;
  // The route keeps its leading slash and its percent-escapes: "/api/v1/player" becomes "/player".
  // rawPath must already start with the prefix, as substr only cuts by length.
  apiRequest.route = rawPath.substr(kPrefix.size());
  apiRequest.query = HttpUtil::ParseQuery(rawQuery);
  apiRequest.body = body;
  apiRequest.uid = context.account->uid;
  apiRequest.facebookId = context.account->facebookId;
  apiRequest.displayName = context.account->displayName;
  apiRequest.nowMs = context.nowMs;
  ApiResponse apiResponse = hub.game.Handle(apiRequest);
  return {apiResponse.status, apiResponse.body};
}

void GameRoutes::Forward(ServiceHub& hub, const httplib::Request& request,
                         httplib::Response& response, RequestContext& context) {
  if (!context.account)
    return Unauthorized(response);
  auto [status, body] =
      CallGame(hub, request.method, context.rawPath, context.rawQuery, request.body, context);
  response.status = status;
  response.set_content(body, "application/json");
}

std::pair<int, std::string> GameRoutes::BatchEntry(ServiceHub& hub, const std::string& url,
                                                   const RequestContext& context) {
  auto [rawPath, rawQuery] = HttpUtil::SplitTarget(url);
  // Comparing with the slash included keeps out "/api/v1x/player", and refusing the batch path
  // stops a batch from nesting.
  if (rawPath.compare(0, kPrefix.size() + 1, std::string(kPrefix) + "/") != 0 ||
      rawPath == "/api/v1/batch") {
    return {400, ""};
  }
  // The per-route test controls reach inside the batch: a forced status becomes the entry's
  // code and a body fault changes the entry's body.
  auto fault = hub.faults.Take("GET", rawPath, context.account->uid);
  if (fault && fault->delayMs > 0)
    hub.Sleep(fault->delayMs);
  int code = 0;
  std::string body;
  // A forced status without apply skips the game and leaves the body empty. With apply the game
  // runs and its code is replaced, so a 503 can arrive with the real body.
  if (fault && fault->status != 0 && !fault->apply) {
    code = fault->status;
  } else {
    std::tie(code, body) = CallGame(hub, "GET", rawPath, rawQuery, "", context);
    if (fault && fault->status != 0)
      code = fault->status;
  }
  if (fault && !fault->body.empty())
    body = FaultRules::MangleBody(*fault, body);
  return {code, body};
}

void GameRoutes::Batch(ServiceHub& hub, const httplib::Request& request,
                       httplib::Response& response, RequestContext& context) {
  if (!context.account)
    return Unauthorized(response);
  auto json = nlohmann::json::parse(request.body, nullptr, false);
  // A parse failure gives a discarded value, which is not an object, so it ends here too.
  // contains() must come before json["batch"], which would add a null member if the name were
  // absent.
  if (!json.is_object() || !json.contains("batch") || !json["batch"].is_array()) {
    return HttpUtil::SendError(response, 400, "BAD_BATCH", "expected {\"batch\":[...]}");
  }
  const auto& batch = json["batch"];
  if (batch.size() > kMaxBatchEntries) {
    return HttpUtil::SendError(response, 400, "BAD_BATCH", "too many batch entries");
  }
  auto results = nlohmann::ordered_json::array();
  for (const auto& entry : batch) {
    std::string url = HttpUtil::StringMember(entry, "url");
    std::string method = HttpUtil::StringMember(entry, "method");
    // Stays 400 for an entry without a url, including one that is not an object, since
    // StringMember then gives "".
    int code = 400;
    std::string body;
    if (method == "GET" && !url.empty()) {
      std::tie(code, body) = BatchEntry(hub, url, context);
    } else if (!url.empty()) {
      code = 405;  // only reads are batched
    }
    nlohmann::ordered_json echoed = {{"url", url}, {"method", method}};
    // The entry's body is embedded as a string, not as nested JSON, so JSON inside it needs a
    // second parse.
    results.push_back({{"request", echoed}, {"response", {{"code", code}, {"body", body}}}});
  }
  int drop = context.fault ? context.fault->dropBatchResults : 0;
  // The entries have already run by now; just their results go missing. Dropping 2 of 5 leaves the
  // first 3, and dropping 9 leaves an empty list.
  while (drop-- > 0 && !results.empty())
    results.erase(results.end() - 1);
  HttpUtil::SendJson(response, 200, {{"batchResults", results}});
}

}  // namespace devserver
