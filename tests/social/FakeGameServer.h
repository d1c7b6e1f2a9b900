#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/assets/AssetCatalogue.h"
#include "platform/net/FakeTransport.h"
#include "src/framework/GameCore.h"
#include "src/network/NetworkModule.h"
#include "tests/network/support/HttpMethodName.h"
#include "tests/screens/ShippedContent.h"

namespace social_server {

using Json = nlohmann::json;

// A game server in the test: each request is answered, when it comes, by the route's handler
// ("POST /activities/7/wheel_games/1/Spin", or the route without its query); a handler that gives
// nothing holds the request until the test answers it. Batches are cut into their reads and
// answered read by read.
class FakeServer {
 public:
  struct Reply {
    long status = 200;
    std::string body;
  };
  using Handler = std::function<std::optional<Reply>(const net::HttpRequest&)>;

  explicit FakeServer(std::shared_ptr<net::FakeTransport> wire) : m_wire(std::move(wire)) {}

  void On(const std::string& route, Handler handler) { m_routes[route] = std::move(handler); }
  void OnJson(const std::string& route, Json body, long status = 200) {
    On(route, [body = body.dump(), status](const net::HttpRequest&) {
      return std::optional<Reply>(Reply{status, body});
    });
  }
  // Batches wait while held; released, they are answered at the next Serve.
  void HoldBatches(bool hold) { m_holdBatches = hold; }
  // Batches answered as a whole with this status (0: answered read by read).
  void FailBatches(long status) { m_failBatches = status; }
  void Hold(const std::string& route) {
    On(route, [](const net::HttpRequest&) { return std::optional<Reply>(); });
  }

  // "METHOD /route" of request i, the route below "/api/v1".
  std::string RouteOf(size_t i) const {
    const net::HttpRequest& request = m_wire->Request(i);
    return std::string(testing_net::HttpMethodName(request.method)) + " " + Strip(request.url);
  }
  // The requests sent so far to that route (batched reads included).
  int Count(const std::string& route) const {
    int count = 0;
    for (size_t i = 0; i < m_wire->Count(); ++i) {
      if (RouteOf(i) == route)
        ++count;
      if (RouteOf(i) == "POST /batch") {
        const Json batch = Json::parse(m_wire->Request(i).body);
        for (const auto& read : batch["batch"])
          count += "GET " + Strip(read["url"].get<std::string>()) == route ? 1 : 0;
      }
    }
    return count;
  }
  // The oldest held request of the route, answered now.
  void Answer(const std::string& route, long status, const std::string& body) {
    for (size_t i = 0; i < m_wire->Count(); ++i) {
      if (!m_wire->Requests()[i].answered && RouteOf(i) == route) {
        m_wire->Reply(i, status, body);
        return;
      }
    }
    ADD_FAILURE() << "no held request of " << route;
  }

  void Serve() {
    for (size_t i = 0; i < m_wire->Count(); ++i) {
      if (m_wire->Requests()[i].answered || m_seen.count(i) > 0)
        continue;
      const std::string route = RouteOf(i);
      if (route == "POST /batch") {
        if (m_holdBatches)
          continue;
        m_seen.insert(i);
        if (m_failBatches != 0)
          m_wire->Reply(i, m_failBatches, "{}");
        else
          ServeBatch(i);
        continue;
      }
      auto it = m_routes.find(route);
      if (it == m_routes.end())
        it = m_routes.find(route.substr(0, route.find('?')));  // a route without its query
      if (it == m_routes.end()) {
        m_seen.insert(i);
        m_wire->Reply(i, 404, "{}");
        continue;
      }
      if (std::optional<Reply> reply = it->second(m_wire->Request(i))) {
        m_seen.insert(i);
        m_wire->Reply(i, reply->status, reply->body);
      }
    }
  }

 private:
  static std::string Strip(const std::string& url) {
    std::string route = url;
    if (auto at = route.find("/api/v1"); at != std::string::npos)
      route = route.substr(at + 7);
    return route;
  }
  void ServeBatch(size_t i) {
    Json results = Json::array();
    const Json batch = Json::parse(m_wire->Request(i).body);
    for (const auto& read : batch["batch"]) {
      auto it = m_routes.find("GET " + Strip(read["url"].get<std::string>()));
      std::optional<Reply> reply =
          it == m_routes.end() ? std::optional<Reply>(Reply{404, "{}"}) : it->second({});
      results.push_back(
          {{"response",
            {{"code", reply ? reply->status : 500}, {"body", reply ? reply->body : "{}"}}}});
    }
    net::HttpHeaders headers;
    const auto number = m_wire->Request(i).headers.Find("x-quillmere-request-id");
    headers.Add("x-quillmere-request-id", std::string(number.value_or("")));
    m_wire->Reply(i, 200, Json{{"batchResults", results}}.dump(), std::move(headers));
  }

  std::shared_ptr<net::FakeTransport> m_wire;
  std::map<std::string, Handler> m_routes;
  std::set<size_t> m_seen;
  bool m_holdBatches = false;
  long m_failBatches = 0;
};

// Before GameCore: its network on the fake wire and the shipped content's catalogue, so the
// pages get their sprites and the image keys their table.
struct FakeGameServerBase {
  FakeGameServerBase() {
    assets::AssetCatalogue::SetCurrent(
        std::make_shared<assets::AssetCatalogue>(screens::ShippedCatalogueOptions()));
    game::GameCore::SetNetworkFactoryForTests([wire = wire] {
      game::NetworkModule::Options network;
      network.transport = wire;
      network.servers = {{"", "https://game.test", "AAAA01"}};
      return std::make_unique<game::NetworkModule>(std::move(network));
    });
  }
  ~FakeGameServerBase() {
    game::GameCore::SetNetworkFactoryForTests({});
    assets::AssetCatalogue::SetCurrent(nullptr);
  }
  std::shared_ptr<net::FakeTransport> wire = std::make_shared<net::FakeTransport>();
  FakeServer server{wire};
};

}  // namespace social_server
