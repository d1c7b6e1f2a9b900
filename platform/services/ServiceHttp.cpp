/*
 * Gives every request the same certificate file, timeout, body limit and Accept header through
 * Base, and turns a reply into either no error or a code with a message. ErrorOf starts from an
 * error made of the status and lets the service's own body replace the parts it fills in, trying
 * the code-and-message form before the social network's.
 */
#include "platform/services/ServiceHttp.h"

#include "platform/json/Reader.h"

namespace services {

namespace {

// {"error":{"code":"...","message":"..."}}
struct ErrorDetail {
  std::string code;
  std::string message;
  // The names given to the visitor are the JSON keys; Self is deduced, so one Visit serves const
  // and mutable objects.
  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("code", self.code);
    visit("message", self.message);
  }
};
struct ErrorBody {
  std::optional<ErrorDetail> error;
  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("error", self.error);
  }
};

// The social network's form: {"error":{"message","type","code":190}}
struct GraphErrorDetail {
  std::string message;
  std::string type;
  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("message", self.message);
    visit("type", self.type);
  }
};
struct GraphErrorBody {
  std::optional<GraphErrorDetail> error;
  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("error", self.error);
  }
};

net::HttpRequest Base(const ServiceSettings& settings, net::HttpMethod method, std::string url,
                      const std::string& bearer) {
  net::HttpRequest request;
  request.method = method;
  request.url = std::move(url);
  request.caFile = settings.caFile;
  request.timeoutMs = settings.requestTimeoutMs;
  request.maxBodyBytes = 4 * 1024 * 1024;
  request.headers.Add("Accept", "application/json");
  // Without a token the header is left out rather than sent with an empty one.
  if (!bearer.empty())
    request.headers.Add("Authorization", "Bearer " + bearer);
  return request;
}

}  // namespace

net::HttpRequest ServiceHttp::Get(const ServiceSettings& settings, std::string url,
                                  const std::string& bearer) {
  return Base(settings, net::HttpMethod::Get, std::move(url), bearer);
}

net::HttpRequest ServiceHttp::PostJson(const ServiceSettings& settings, std::string url,
                                       std::string body, const std::string& bearer) {
  net::HttpRequest request = Base(settings, net::HttpMethod::Post, std::move(url), bearer);
  request.headers.Add("Content-Type", "application/json");
  request.body = std::move(body);
  return request;
}

std::optional<ServiceError> ServiceHttp::ErrorOf(const net::HttpResponse& response) {
  if (response.outcome != net::HttpOutcome::Completed)
    return ServiceError{errors::kNetwork, "The service could not be reached."};
  if (response.status >= 200 && response.status < 300)
    return std::nullopt;
  ServiceError error{"HTTP_" + std::to_string(response.status),
                     "The service answered " + std::to_string(response.status) + "."};
  std::optional<ErrorBody> body;
  // This form counts only with a non-empty code. A 404 with the code "NOT_FOUND" and an empty
  // message gives NOT_FOUND with the text "The service answered 404."
  if (json::Reader::Read(response.body, body) && body && body->error &&
      !body->error->code.empty()) {
    error.code = body->error->code;
    if (!body->error->message.empty())
      error.message = body->error->message;
    return error;
  }
  std::optional<GraphErrorBody> graph;
  // Type and message replace the defaults independently: a 400 with an empty type and the message
  // "Bad token" stays HTTP_400 but carries that message. A body in neither form, such as an HTML
  // page sent with a 503, leaves HTTP_503.
  if (json::Reader::Read(response.body, graph) && graph && graph->error) {
    if (!graph->error.value().type.empty())
      error.code = graph->error->type;
    if (!graph->error->message.empty())
      error.message = graph->error->message;
  }
  return error;
}

}  // namespace services
