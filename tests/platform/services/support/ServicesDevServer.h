#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/MainThreadQueue.h"
#include "platform/services/ServiceSettings.h"
#include "tests/devserver/HttpsClient.h"
#include "tests/network/support/DevServerConnection.h"
#include "tests/platform/services/support/TestSupport.h"

namespace services::testing {

// The devserver of a ctest fixture (QM_DEVSERVER_DIR): the service settings of its overlay,
// its admin listener and a few calls the tests make around the clients.
class ServicesDevServer {
 public:
  // Throws when the fixture directory or its files are missing.
  ServicesDevServer();

  const ServiceSettings& Settings() const { return m_settings; }
  const std::filesystem::path& OverlayFile() const { return m_connection.OverlayFile(); }
  const std::string& BaseUrl() const { return m_connection.BaseUrl(); }
  // The same devserver as the game's network tests see it: game address, pin, faults.
  const testing_net::DevServerConnection& Connection() const { return m_connection; }

  // The admin listener; throws unless the answer is 200.
  nlohmann::json AdminGet(const std::string& path) const;
  nlohmann::json AdminSend(const std::string& method, const std::string& path,
                           const nlohmann::json& body) const;
  // A game-server call ("/api/v1" + path) as the account of `idToken`, pinned as the client pins.
  devserver::testing::HttpReply GameCall(const std::string& method, const std::string& path,
                                         const std::string& idToken,
                                         const nlohmann::json& body = nullptr) const;
  // A social test user of its own (unique in this process and among parallel ones).
  std::string NewSocialUser(const std::string& firstName) const;
  // A social login of that user through the emulator: its access token.
  std::string SocialLogin(const std::string& userId) const;
  // GET <identity>/account with the token: the uid it names, or "" when refused.
  std::string UidOfIdToken(const std::string& idToken) const;

 private:
  testing_net::DevServerConnection m_connection;
  ServiceSettings m_settings;
};

}  // namespace services::testing
