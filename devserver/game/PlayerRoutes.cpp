/*
 * Answers the player, friend and system-info requests. Handle compares the request with one method
 * and path after another and either builds the reply itself or passes on to a private helper; the
 * state lives in the stores reached through the GameContext, not in this class. A first POST
 * creates the player, saves it and then sends the welcome mails, while later ones only read.
 * Helpers that change a player load it with Self, edit the copy and must call Save, or the change
 * is lost.
 */
#include "devserver/game/PlayerRoutes.h"

#include "devserver/game/ApiError.h"
#include "devserver/game/MailStore.h"
#include "devserver/game/NameRules.h"

namespace devserver::game {

namespace {

// Counted in bytes, not characters: creation cuts a longer name to this size, while a rename
// refuses it.
constexpr size_t kMaxNameBytes = 64;

bool AllowedIcon(const std::string& icon) {
  return icon == "fb" || icon.rfind("pop", 0) == 0;
}

}  // namespace

std::optional<Json> PlayerRoutes::Handle(GameContext& ctx, const RequestView& r) {
  if (r.Is("GET", {"player"})) {
    Player self = ctx.Self();
    // The copy from Self is written back before the reply, so the stored row agrees with what the
    // client is shown.
    ctx.Players().Save(self);
    return ctx.Schema(self);
  }
  if (r.Is("POST", {"player"})) {
    // An existing player is returned as it is: a repeated creation must never reset progress.
    if (auto existing = ctx.Players().Find(ctx.Uid()))
      return ctx.Schema(ctx.Self());
    Player created = CreatePlayer(ctx);
    ctx.Players().Save(created);
    SendWelcomeMails(ctx, created.uid);
    return ctx.Schema(created);
  }
  if (r.Is("PUT", {"player"}))
    return ChangeNameAndIcon(ctx, r);
  if (r.Is("POST", {"player", "link-fb"}))
    return LinkSocialAccount(ctx);
  if (r.Is("GET", {"player", "items"}))
    return Items(ctx);
  if (r.Is("GET", {"system", "info"}))
    return SystemInfo(ctx);
  if (r.Is("GET", {"friend", "*"})) {
    // The result is dropped: the call is made only for what Self does for the requesting player
    // before the other one is looked up.
    ctx.Self();
    // Index 1 exists because the match above requires exactly two segments.
    return ctx.Schema(ctx.Other(r.Segments()[1]));
  }
  // Tells the caller that the request matches none of these routes, as opposed to an ApiError,
  // which refuses one that does.
  return std::nullopt;
}

Player PlayerRoutes::CreatePlayer(GameContext& ctx) {
  const Json& start = ctx.Config()["newPlayer"];
  Player p;
  p.uid = ctx.Uid();
  p.name = ctx.DisplayName().substr(0, kMaxNameBytes);
  p.icon = start.value("icon", "pop_portrait_01");
  p.facebookId = ctx.FacebookId();
  p.coins = start.value("coins", int64_t{0});
  p.energy = start.value("energy", int64_t{0});
  p.energyTimeMs = ctx.NowMs();
  p.shields = start.value("shields", int64_t{0});
  p.cityLevel = 1;
  p.createdAtMs = ctx.NowMs();
  // The tutorial has the player build the house of one land; the server keeps it.
  const int tutorialLand = start.value("tutorialLand", -1);
  const auto houses = ctx.Tables().Houses(1);
  // The land id doubles as a zero-based index into the houses of city 1. Without the setting it is
  // -1, and that or an index past the end starts the player with no land.
  if (tutorialLand >= 0 && tutorialLand < static_cast<int>(houses.size())) {
    p.lands.push_back(
        Land{tutorialLand, houses[static_cast<size_t>(tutorialLand)].buildingId, 1, false});
  }
  return p;
}

void PlayerRoutes::SendWelcomeMails(GameContext& ctx, const std::string& uid) {
  MailStore mails(ctx.Db());
  const Json& sender = ctx.Config()["mailSender"];
  int64_t order = 0;
  for (const auto& def : ctx.Config()["welcomeMails"]) {
    Mail m;
    m.id = ctx.Random().Hex(12);
    m.uid = uid;
    m.type = def.value("type", 0);
    m.sender = {
        {"name", sender.value("name", "")}, {"icon", sender.value("icon", "")}, {"facebookId", 0}};
    m.title = def.value("title", "");
    m.context = def.value("context", "");
    m.metadatas = def.value("metadatas", Json::array());
    // Each mail is dated one millisecond further back, so the configured order survives a sort by
    // newest first: if the clock reads 1000 throughout, three mails get 1000, 999 and 998.
    m.createdAtMs = ctx.NowMs() - order++;
    // Only mails of type 1 carry rewards; "items" configured on another type is ignored.
    m.rewards = m.type == 1 ? def.value("items", Json::array()) : Json::array();
    mails.Add(m);
  }
}

Json PlayerRoutes::Items(GameContext& ctx) {
  Player self = ctx.Self();
  Json items = Json::array();
  items.push_back(ctx.Config().Item(1, self.coins));
  items.push_back(ctx.Config().Item(2, self.energy));
  items.push_back(ctx.Config().Item(3, self.shields));
  items.push_back(ctx.Config().Item(4, ctx.City().Stars(self)));
  // The balances above are fields of the player or computed from it, whereas these amounts come
  // from the counters table, in item id order.
  for (const auto& [id, amount] : ctx.Players().Counters(self.uid))
    items.push_back(ctx.Config().Item(id, amount));
  return items;
}

Json PlayerRoutes::SystemInfo(GameContext& ctx) {
  const Json& flags = ctx.Config()["systemParameters"];
  Json params = Json::array();
  params.push_back({{"ID", 1}, {"Parameter", flags.value("IAPEnable", 1)}});
  params.push_back({{"ID", 2}, {"Parameter", flags.value("MultiCityEnable", 1)}});
  params.push_back({{"ID", 3}, {"Parameter", flags.value("FriendEnable", 1)}});
  // Taken from the loaded tables rather than from the configuration like its neighbours, so it
  // follows the city data.
  params.push_back({{"ID", 4}, {"Parameter", ctx.Tables().HighestCityLevel()}});
  params.push_back({{"ID", 5}, {"Parameter", flags.value("ExtraStepInTutorial", 0)}});
  return {{"clientSystemParameters", params}};
}

Json PlayerRoutes::ChangeNameAndIcon(GameContext& ctx, const RequestView& r) {
  const Json body = r.Body();
  const std::string name = RequestView::TextMember(body, "name");
  const std::string icon = RequestView::TextMember(body, "iconName");
  // The byte limit comes first, so an overlong name is refused before the word and length rules
  // run on it. Those weigh characters instead: with the default maximum of 12, twelve ASCII
  // letters or six Japanese kana just fit.
  if (name.size() > kMaxNameBytes)
    throw ApiError(400, "name too long");
  const Json& limits = ctx.Config()["playerName"];
  const NameRules rules(ctx.Tables().BanWords(), limits.value("minLength", 4),
                        limits.value("maxLength", 12));
  if (const std::string refusal = rules.Refusal(name); !refusal.empty())
    throw ApiError(400, refusal);
  // Other players' clients show this text, so only built-in portraits or the social picture.
  if (!AllowedIcon(icon))
    throw ApiError(400, "iconName must be a built-in portrait or \"fb\"");
  // The player is loaded only after all the checks have passed, so a refused request changes
  // neither name nor icon.
  Player self = ctx.Self();
  self.name = name;
  self.icon = icon;
  ctx.Players().Save(self);
  return ctx.Schema(self);
}

Json PlayerRoutes::LinkSocialAccount(GameContext& ctx) {
  Player self = ctx.Self();
  // The id comes from the account, never from the request body; without one, the stored id stays
  // as it was.
  if (ctx.FacebookId().empty())
    throw ApiError(400, "the account has no linked social-network id");
  self.facebookId = ctx.FacebookId();
  ctx.Players().Save(self);
  return ctx.Schema(self);
}

}  // namespace devserver::game
