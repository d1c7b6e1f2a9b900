#include "tests/platform/services/support/ServicesDevServer.h"

#include <unistd.h>

#include <atomic>
#include <stdexcept>

#include "platform/settings/Settings.h"
#include "tests/devserver/HttpsClient.h"

namespace services::testing {

ServicesDevServer::ServicesDevServer() {
  std::string error;
  auto overlay = settings::Settings::FromFile(m_connection.OverlayFile().string(), error);
  if (!overlay)
    throw std::runtime_error("bad overlay: " + error);
  m_settings = ServiceSettings::From(*overlay);
}

nlohmann::json ServicesDevServer::AdminGet(const std::string& path) const {
  auto reply = m_connection.Admin().Get(path);
  if (reply.status != 200)
    throw std::runtime_error("admin GET " + path + " failed: " + reply.body);
  return reply.Json();
}

nlohmann::json ServicesDevServer::AdminSend(const std::string& method, const std::string& path,
                                            const nlohmann::json& body) const {
  auto reply =
      m_connection.Admin().Send(method, path, body.dump(), {"Content-Type: application/json"});
  if (reply.status != 200)
    throw std::runtime_error("admin " + method + " " + path + " failed: " + reply.body);
  return reply.Json();
}

devserver::testing::HttpReply ServicesDevServer::GameCall(const std::string& method,
                                                          const std::string& path,
                                                          const std::string& idToken,
                                                          const nlohmann::json& body) const {
  devserver::testing::HttpsClient client(m_connection.BaseUrl(), m_connection.Pin());
  std::vector<std::string> headers = {"id-token: " + idToken};
  if (!body.is_null())
    headers.push_back("Content-Type: application/json");
  return client.Send(method, "/api/v1" + path, body.is_null() ? "" : body.dump(), headers);
}

std::string ServicesDevServer::NewSocialUser(const std::string& firstName) const {
  static std::atomic<int> counter{0};
  static const int64_t base = 1500000000 + (static_cast<int64_t>(::getpid()) % 20000) * 10000;
  const std::string id = std::to_string(base + counter++);
  AdminSend("POST", "/admin/social/users",
            {{"id", id},
             {"first_name", firstName},
             {"last_name", "Tester"},
             {"friends", nlohmann::json::array()},
             {"colour", "3366CC"}});
  return id;
}

std::string ServicesDevServer::SocialLogin(const std::string& userId) const {
  devserver::testing::HttpsClient client(m_connection.BaseUrl(), m_connection.Pin());
  auto reply = client.PostJson("/social/v1/login", {{"userId", userId}});
  if (reply.status != 200)
    throw std::runtime_error("social login failed: " + reply.body);
  return reply.Json().at("accessToken").get<std::string>();
}

std::string ServicesDevServer::UidOfIdToken(const std::string& idToken) const {
  devserver::testing::HttpsClient client(m_connection.BaseUrl(), m_connection.Pin());
  auto reply = client.Get("/identity/v1/account", {"Authorization: Bearer " + idToken});
  if (reply.status != 200)
    return "";
  return reply.Json().value("uid", "");
}

}  // namespace services::testing
