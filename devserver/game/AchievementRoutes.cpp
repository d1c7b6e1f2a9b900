/*
 * Lists achievements with a player's progress and pays out each reward once. Both routes go
 * through Describe, which sets the progress against the goal of the config entry and asks
 * AchievementStore whether the reward is taken. An exchange checks the id, the taken mark and the
 * progress in that order, then writes the mark, grants the items and saves the player before it
 * builds the reply.
 */
#include "devserver/game/AchievementRoutes.h"

#include "devserver/game/AchievementStore.h"
#include "devserver/game/ApiError.h"

namespace devserver::game {

namespace {

// Ids 1 to 4 read the player's present state, so this progress can fall again, for example when
// coins are spent. Any other id is looked up as a stored counter of that player.
int64_t Progress(GameContext& ctx, const Player& player, int itemId) {
  switch (itemId) {
    case 1:
      return player.coins;
    case 2:
      return player.energy;
    case 3:
      return player.shields;
    case 4:
      return ctx.City().Stars(player);
    default:
      return ctx.Players().Counter(player.uid, itemId);
  }
}

}  // namespace

std::optional<Json> AchievementRoutes::Handle(GameContext& ctx, const RequestView& r) {
  if (r.Is("GET", {"player", "achievements"})) {
    const Player self = ctx.Self();
    Json list = Json::array();
    for (const auto& def : ctx.Config()["achievements"])
      list.push_back(Describe(ctx, def, self, false));
    return list;
  }
  if (r.Is("POST", {"player", "achievements", "*", "exchange"}))
    return Exchange(ctx, r.Segments()[2]);
  return std::nullopt;
}

Json AchievementRoutes::Describe(GameContext& ctx, const Json& def, const Player& player,
                                 bool forExchange) {
  const int64_t id = def.at("id").get<int64_t>();
  const int needId = def.at("needItem").get<int>();
  const int64_t goal = def.at("amount").get<int64_t>();
  const int64_t progress = Progress(ctx, player, needId);
  Json out = Json::object();
  out["id"] = id;
  out["titleImage"] = def.value("titleImage", "");
  out["name"] = def.value("name", "");
  out["icon"] = def.value("icon", "");
  out["popupContent"] = def.value("popupContent", "");
  // An exchange leaves out the requirement and the reward preview, because Exchange fills
  // exchangedItems with what was really granted.
  if (!forExchange) {
    Json need = ctx.Config().Item(needId, goal);
    need["currentAmount"] = progress;
    out["needItem"] = need;
    out["exchangedItems"] = ctx.ItemsOf(def.at("items"));
  }
  out["isCompleted"] = progress >= goal;
  out["isTakeOut"] = AchievementStore(ctx.Db()).Taken(player.uid, id);
  return out;
}

Json AchievementRoutes::Exchange(GameContext& ctx, const std::string& idText) {
  const auto id = RequestView::ParseDecimal(idText);
  if (!id)
    throw ApiError(400, "achievement id is not a number");
  Player self = ctx.Self();
  const Json* def = nullptr;
  for (const auto& d : ctx.Config()["achievements"]) {
    if (d.at("id").get<int64_t>() == *id)
      def = &d;
  }
  if (!def)
    throw ApiError(404, "no such achievement");
  AchievementStore store(ctx.Db());
  if (store.Taken(self.uid, *id))
    throw ApiError(400, "reward already taken");
  if (Progress(ctx, self, def->at("needItem").get<int>()) < def->at("amount").get<int64_t>()) {
    throw ApiError(400, "achievement not completed");
  }
  // Marked before Describe runs, so the reply already shows isTakeOut as true. An ApiError thrown
  // later rolls the mark back with the rest of the transaction.
  store.MarkTaken(self.uid, *id);
  const ItemGrant grant = ctx.Grant(self, def->at("items"));
  ctx.Players().Save(self);
  Json out = Describe(ctx, *def, self, true);
  out["exchangedItems"] = grant.exchangedItems;
  out["changeItems"] = grant.changeItems;
  return out;
}

}  // namespace devserver::game
