#pragma once
#include "devserver/game/ReceiptVerifier.h"
#include "devserver/game/RouteHandler.h"

namespace devserver::game {

// "/iap/acknowledge": verifies a store receipt once and grants its product.
class ShopRoutes : public RouteHandler {
 public:
  explicit ShopRoutes(const ReceiptVerifier& verifier) : m_verifier(verifier) {}
  std::optional<Json> Handle(GameContext& ctx, const RequestView& request) override;

 private:
  Json Acknowledge(GameContext& ctx, const RequestView& request) const;
  static bool GrantEventPlay(GameContext& ctx, const std::string& productKey);
  const ReceiptVerifier& m_verifier;
};

}  // namespace devserver::game
