#pragma once

namespace game {

// The one game-server client.
class NetworkModule {
 public:
  NetworkModule();
  ~NetworkModule();
  NetworkModule(const NetworkModule&) = delete;
  NetworkModule& operator=(const NetworkModule&) = delete;
};

}  // namespace game
