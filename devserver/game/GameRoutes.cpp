#include "devserver/game/GameRoutes.h"

#include "devserver/game/BattleRoutes.h"
#include "devserver/game/PlayerRoutes.h"
#include "devserver/game/ShopRoutes.h"
#include "devserver/game/SlotRoutes.h"

namespace devserver::game {

GameRoutes::GameRoutes(const ReceiptVerifier& verifier) {
  m_handlers.push_back(std::make_unique<PlayerRoutes>());
  m_handlers.push_back(std::make_unique<SlotRoutes>());
  m_handlers.push_back(std::make_unique<BattleRoutes>());
  m_handlers.push_back(std::make_unique<ShopRoutes>(verifier));
}

std::optional<Json> GameRoutes::Handle(GameContext& ctx, const RequestView& request) {
  for (auto& handler : m_handlers) {
    if (auto reply = handler->Handle(ctx, request))
      return reply;
  }
  return std::nullopt;
}

}  // namespace devserver::game
