#pragma once
#include <optional>
#include <string>

#include "devserver/game/GameContext.h"
#include "devserver/game/Json.h"
#include "devserver/game/ReceiptVerifier.h"

namespace devserver::game {

// Test controls of the admin listener; the JSON of each is documented in devserver/README.md.
class AdminActions {
 public:
  explicit AdminActions(const ReceiptVerifier& verifier) : m_verifier(verifier) {}
  // The reply of an action; nullopt for an unknown action.
  std::optional<Json> Run(GameContext& ctx, const std::string& action, const std::string& body);
  static void SeedDefaultsOnce(GameContext& ctx);
  static Json MakeEvent(GameContext& ctx, const std::string& kind, const Json& options);

 private:
  static Json SetEventPoints(GameContext& ctx, const Json& body);
  static Json SeedMail(GameContext& ctx, const Json& body);
  static Json SetPlayer(GameContext& ctx, const Json& body, bool asDelta);
  static Json SetDaily(GameContext& ctx, const Json& body);
  static Json ForceSpins(GameContext& ctx, const Json& body);
  static Json SeedRival(GameContext& ctx, const Json& body);
  static void SeedDefaults(GameContext& ctx);
  const ReceiptVerifier& m_verifier;
};

}  // namespace devserver::game
