#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace devserver {

// One running devserver: the HTTPS listener (game API, identity, social, config, push,
// content) and the loopback test-control listener, over the state in the data directory.
class DevServer {
 public:
  struct Options {
    std::filesystem::path dataDir;
    int port = 0;       // 0 picks a free port
    int adminPort = 0;  // 0 picks a free port
    uint64_t seed = 1;
    std::filesystem::path tablesDir;
    std::filesystem::path contentDir;   // empty: an empty catalogue
    std::filesystem::path socialUsers;  // optional JSON file of test users
    int threads = 512;                  // connections served at once; more are refused
    int headerDeadlineMs = 10000;
    int passwordIterations = 310000;
  };

  explicit DevServer(Options options);
  ~DevServer();
  DevServer(const DevServer&) = delete;
  DevServer& operator=(const DevServer&) = delete;

  // Binds both listeners, writes settings-overlay.json and then ports.json, and starts serving.
  void Start();
  void Stop();
  int Port() const;
  int AdminPort() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace devserver
