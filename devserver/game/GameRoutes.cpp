/*
 * Offers a request to the route groups in a fixed order until one answers; an empty result means
 * that none of them claimed it.
 */
#include "devserver/game/GameRoutes.h"

#include "devserver/game/AchievementRoutes.h"
#include "devserver/game/BattleRoutes.h"
#include "devserver/game/DailyRoutes.h"
#include "devserver/game/EventRoutes.h"
#include "devserver/game/MailRoutes.h"
#include "devserver/game/PlayerRoutes.h"
#include "devserver/game/ShopRoutes.h"
#include "devserver/game/SlotRoutes.h"
#include "devserver/game/SocialRoutes.h"

namespace devserver::game {

GameRoutes::GameRoutes(const ReceiptVerifier& verifier) {
  m_handlers.push_back(std::make_unique<PlayerRoutes>());
  m_handlers.push_back(std::make_unique<SlotRoutes>());
  m_handlers.push_back(std::make_unique<BattleRoutes>());
  m_handlers.push_back(std::make_unique<ShopRoutes>(verifier));
  m_handlers.push_back(std::make_unique<SocialRoutes>());
  m_handlers.push_back(std::make_unique<MailRoutes>());
  m_handlers.push_back(std::make_unique<DailyRoutes>());
  m_handlers.push_back(std::make_unique<AchievementRoutes>());
  m_handlers.push_back(std::make_unique<EventRoutes>());
}

std::optional<Json> GameRoutes::Handle(GameContext& ctx, const RequestView& request) {
  // The first reply ends the search, so if two groups match the same path, the one registered
  // earlier answers. An exception from a handler also ends it, because nothing is caught here and
  // later groups are not tried.
  for (auto& handler : m_handlers) {
    if (auto reply = handler->Handle(ctx, request))
      return reply;
  }
  return std::nullopt;
}

}  // namespace devserver::game
