#pragma once

#include <memory>
#include <utility>

#include "platform/net/FakeTransport.h"
#include "src/framework/GameCore.h"
#include "src/network/NetworkModule.h"

namespace testing_net {

// GameCore's network module on a fake transport that the test answers; a base, so that it is in
// place before GameCore starts.
struct FakeGameServer {
  static constexpr const char* kServer = "https://game.test";
  FakeGameServer() {
    game::GameCore::SetNetworkFactoryForTests([wire = fake] {
      game::NetworkModule::Options options;
      options.transport = wire;
      options.servers = {{"", kServer, "AAAA01"}};
      return std::make_unique<game::NetworkModule>(std::move(options));
    });
  }
  ~FakeGameServer() { game::GameCore::SetNetworkFactoryForTests({}); }
  std::shared_ptr<net::FakeTransport> fake = std::make_shared<net::FakeTransport>();
};

}  // namespace testing_net
