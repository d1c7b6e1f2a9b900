/*
 * Reads the addresses, pin and admin token of a running devserver from the fixture directory, then
 * makes sign-up and admin calls with them. The constructor does the reading, so the other methods
 * can rely on the fields. Failures come out as exceptions, mostly with the reply body in the text,
 * so a test stops at the cause.
 */
#include "tests/network/support/DevServerConnection.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testing_net {

namespace {

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path);
  if (!in)
    throw std::runtime_error("cannot read " + path.string());
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Cuts trailing blanks and line ends; a newline left on the token would end up inside the
// Authorization header.
std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
    text.pop_back();
  return text;
}

}  // namespace

DevServerConnection::DevServerConnection() {
  const char* dir = std::getenv("QM_DEVSERVER_DIR");
  // A variable that is set but empty counts as missing.
  if (!dir || !*dir)
    throw std::runtime_error("QM_DEVSERVER_DIR is not set");
  const std::filesystem::path base(dir);
  m_overlayFile = base / "settings-overlay.json";
  // Malformed JSON or a missing key throws here too, so no half-filled object comes into being.
  // The first server of the list is the one used.
  const auto overlay = nlohmann::json::parse(ReadText(m_overlayFile));
  const auto& server = overlay.at("servers").at(0);
  m_baseUrl = server.at("baseUrl").get<std::string>();
  m_pin = server.at("pin").get<std::string>();
  m_adminUrl = overlay.at("admin").at("baseUrl").get<std::string>();
  m_adminToken = Trimmed(ReadText(base / "admin-token"));
}

devserver::testing::HttpsClient DevServerConnection::Admin() const {
  // Builds a new client per call, so headers a caller adds do not carry over to the next one.
  devserver::testing::HttpsClient admin(m_adminUrl, "");
  admin.SetDefaultHeader("Authorization", "Bearer " + m_adminToken);
  return admin;
}

DevServerConnection::Account DevServerConnection::SignUpAnonymous() const {
  devserver::testing::HttpsClient client(m_baseUrl, m_pin);
  const auto reply = client.Post("/identity/v1/signup/anonymous");
  const auto json = reply.Json();
  // The object check comes before the at() calls, so an unexpected reply is reported with its
  // body.
  if (reply.status != 200 || !json.is_object())
    throw std::runtime_error("anonymous sign-up failed: " + reply.body);
  return {json.at("uid").get<std::string>(), json.at("idToken").get<std::string>()};
}

nlohmann::json DevServerConnection::GameAdmin(const std::string& action,
                                              const nlohmann::json& body) const {
  const auto reply = Admin().PostJson("/admin/game/" + action, body);
  if (reply.status != 200)
    throw std::runtime_error("admin " + action + " failed: " + reply.body);
  return reply.Json();
}

void DevServerConnection::AddFault(const nlohmann::json& rule) const {
  const auto reply = Admin().PostJson("/admin/faults", rule);
  if (reply.status != 200)
    throw std::runtime_error("fault rejected: " + reply.body);
}

}  // namespace testing_net
