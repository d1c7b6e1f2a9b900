#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "devserver/game/ReceiptVerifier.h"
#include "devserver/game/RouteHandler.h"

namespace devserver::game {

// Every game route group, asked in turn.
class GameRoutes {
 public:
  explicit GameRoutes(const ReceiptVerifier& verifier);
  std::optional<Json> Handle(GameContext& ctx, const RequestView& request);

 private:
  std::vector<std::unique_ptr<RouteHandler>> m_handlers;
};

}  // namespace devserver::game
