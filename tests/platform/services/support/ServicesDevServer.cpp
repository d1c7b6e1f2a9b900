#include "tests/platform/services/support/ServicesDevServer.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "platform/settings/Settings.h"
#include "tests/devserver/HttpsClient.h"

namespace services::testing {

namespace {

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path);
  if (!in)
    throw std::runtime_error("cannot read " + path.string());
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
    text.pop_back();
  return text;
}

}  // namespace

ServicesDevServer::ServicesDevServer() {
  const char* dir = std::getenv("QM_DEVSERVER_DIR");
  if (!dir || !*dir)
    throw std::runtime_error("QM_DEVSERVER_DIR is not set");
  const std::filesystem::path base(dir);
  m_overlayFile = base / "settings-overlay.json";
  std::string error;
  auto overlay = settings::Settings::FromFile(m_overlayFile.string(), error);
  if (!overlay)
    throw std::runtime_error("bad overlay: " + error);
  m_settings = ServiceSettings::From(*overlay);
  m_baseUrl = overlay->GetString("servers.0.baseUrl");
  m_pin = overlay->GetString("servers.0.pin");
  m_adminUrl = overlay->GetString("admin.baseUrl");
  m_adminToken = Trimmed(ReadText(base / "admin-token"));
}

nlohmann::json ServicesDevServer::AdminGet(const std::string& path) const {
  devserver::testing::HttpsClient admin(m_adminUrl, "");
  admin.SetDefaultHeader("Authorization", "Bearer " + m_adminToken);
  auto reply = admin.Get(path);
  if (reply.status != 200)
    throw std::runtime_error("admin GET " + path + " failed: " + reply.body);
  return reply.Json();
}

nlohmann::json ServicesDevServer::AdminSend(const std::string& method, const std::string& path,
                                            const nlohmann::json& body) const {
  devserver::testing::HttpsClient admin(m_adminUrl, "");
  admin.SetDefaultHeader("Authorization", "Bearer " + m_adminToken);
  auto reply = admin.Send(method, path, body.dump(), {"Content-Type: application/json"});
  if (reply.status != 200)
    throw std::runtime_error("admin " + method + " " + path + " failed: " + reply.body);
  return reply.Json();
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
  devserver::testing::HttpsClient client(m_baseUrl, m_pin);
  auto reply = client.PostJson("/social/v1/login", {{"userId", userId}});
  if (reply.status != 200)
    throw std::runtime_error("social login failed: " + reply.body);
  return reply.Json().at("accessToken").get<std::string>();
}

std::string ServicesDevServer::UidOfIdToken(const std::string& idToken) const {
  devserver::testing::HttpsClient client(m_baseUrl, m_pin);
  auto reply = client.Get("/identity/v1/account", {"Authorization: Bearer " + idToken});
  if (reply.status != 200)
    return "";
  return reply.Json().value("uid", "");
}

}  // namespace services::testing
