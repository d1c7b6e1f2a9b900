#pragma once
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/devserver/HttpsClient.h"

namespace devserver::testing {

struct TestAccount {
  std::string uid;
  std::string idToken;
  std::string refreshToken;
};

// A quillmere-devserver child process on free loopback ports with its own temporary data
// directory (removed at the end), so tests never share state and run in parallel.
class DevServerProcess {
 public:
  explicit DevServerProcess(std::vector<std::string> extraArgs = {});
  ~DevServerProcess();
  DevServerProcess(const DevServerProcess&) = delete;
  DevServerProcess& operator=(const DevServerProcess&) = delete;

  void Start();
  void Stop();
  // Stops and starts again on the same data directory (new ports).
  void Restart();

  const std::filesystem::path& DataDir() const { return m_dataDir; }
  int Port() const { return m_port; }
  std::string BaseUrl() const { return "https://127.0.0.1:" + std::to_string(m_port); }
  std::string Pin() const;  // from the settings overlay
  nlohmann::json Overlay() const;
  HttpsClient Client() const;
  HttpsClient Admin() const;  // authorised with the admin token

  // Conveniences over the identity routes and the admin listener.
  TestAccount SignUpAnonymous() const;
  void AddFault(const nlohmann::json& rule) const;

 private:
  std::vector<std::string> m_extraArgs;
  std::filesystem::path m_dataDir;
  pid_t m_pid = -1;
  int m_port = 0;
  int m_adminPort = 0;
};

}  // namespace devserver::testing
