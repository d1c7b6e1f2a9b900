#pragma once
#include "devserver/game/MailStore.h"
#include "devserver/game/RouteHandler.h"

namespace devserver::game {

// The mailbox: list, mark read, take rewards out (once), delete read mails.
class MailRoutes : public RouteHandler {
 public:
  std::optional<Json> Handle(GameContext& ctx, const RequestView& request) override;
  static Json MailSchema(GameContext& ctx, const Mail& mail);

 private:
  static Json List(GameContext& ctx, const RequestView& request);
  static Json Read(GameContext& ctx, const RequestView& request);
  static Json TakeOut(GameContext& ctx, const RequestView& request);
  static Json Delete(GameContext& ctx, const RequestView& request);
};

}  // namespace devserver::game
