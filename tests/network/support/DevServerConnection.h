#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/devserver/HttpsClient.h"

namespace testing_net {

// The devserver of a ctest fixture, found through QM_DEVSERVER_DIR: its game address and pin
// from the settings overlay, its identity emulator and its admin listener.
class DevServerConnection {
 public:
  struct Account {
    std::string uid;
    std::string idToken;
  };

  // Throws when the fixture directory or its files are missing.
  DevServerConnection();

  const std::string& BaseUrl() const { return m_baseUrl; }
  const std::string& Pin() const { return m_pin; }
  const std::filesystem::path& OverlayFile() const { return m_overlayFile; }
  // A client of the admin listener, its token set.
  devserver::testing::HttpsClient Admin() const;

  Account SignUpAnonymous() const;
  // POST /admin/game/<action>; throws unless 200.
  nlohmann::json GameAdmin(const std::string& action, const nlohmann::json& body) const;
  // Adds a fault rule; throws when refused.
  void AddFault(const nlohmann::json& rule) const;

 private:
  std::filesystem::path m_overlayFile;
  std::string m_baseUrl;
  std::string m_pin;
  std::string m_adminUrl;
  std::string m_adminToken;
};

}  // namespace testing_net
