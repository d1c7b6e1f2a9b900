/*
 * Carries out named test actions that put the game database into a wanted state: seeded players,
 * events, mail, forced spins, daily state or edited players. Run parses the body once, picks the
 * action by name and hands the parsed object to a helper, which checks its input, writes through
 * the stores and returns the JSON reply. Bad input ends in an ApiError, while an unknown action
 * name gives nullopt. Default data has two ways in: a reset writes it unless told not to, and
 * SeedDefaultsOnce writes it only while the meta table has no seeded mark.
 */
#include "devserver/game/AdminActions.h"

#include <algorithm>
#include <iterator>

#include "devserver/game/ApiError.h"
#include "devserver/game/BattleStore.h"
#include "devserver/game/ComputerPlayers.h"
#include "devserver/game/DailyStore.h"
#include "devserver/game/EventStore.h"
#include "devserver/game/ForcedSpinStore.h"
#include "devserver/game/MailStore.h"
#include "devserver/game/SaturatingMath.h"
#include "devserver/game/SlotRules.h"
#include "devserver/game/SocialSeeding.h"

namespace devserver::game {

namespace {

// An empty body counts as an empty object, so actions without required members run on their
// defaults. Parsing is told not to throw: malformed text gives a discarded value, which is not an
// object, and so ends in the same 400 as a list or a bare number.
Json ParseBody(const std::string& text) {
  if (text.empty())
    return Json::object();
  Json body = Json::parse(text, nullptr, false);
  if (!body.is_object())
    throw ApiError(400, "the body is not a JSON object");
  return body;
}

std::string RequiredUid(const Json& body) {
  if (!body.contains("uid") || !body["uid"].is_string())
    throw ApiError(400, "uid is required");
  return body["uid"].get<std::string>();
}

}  // namespace

std::optional<Json> AdminActions::Run(GameContext& ctx, const std::string& action,
                                      const std::string& text) {
  const Json body = ParseBody(text);
  if (action == "reset") {
    ctx.Db().DropAll();
    ctx.Db().CreateSchema();
    // Calls SeedDefaults directly instead of the once-only variant, so the data is written
    // whatever the meta table says.
    if (body.value("seedDefaults", true))
      SeedDefaults(ctx);
    return Json::object();
  }
  if (action == "seed-players") {
    // Out-of-range counts are pulled to the nearest limit, not refused: 500 seeds 100 players and
    // -3 seeds none.
    const int count = std::clamp(body.value("count", 5), 0, 100);
    return Json{{"uids", ComputerPlayers::Seed(ctx, count, body.value("cityLevel", 0))}};
  }
  if (action == "seed-social")
    return Json{{"uids", SocialSeeding::SeedPlayers(ctx, body)}};
  if (action == "social-links")
    return SocialSeeding::Link(ctx, body);
  if (action == "seed-event") {
    const std::string kind = body.value("kind", "wheel");
    if (kind != "wheel" && kind != "scratchLottery")
      throw ApiError(400, "kind must be wheel or scratchLottery");
    Json event = MakeEvent(ctx, kind, body);
    EventStore(ctx.Db()).Add(event);
    return event;
  }
  if (action == "event-points")
    return SetEventPoints(ctx, body);
  if (action == "seed-mail")
    return SeedMail(ctx, body);
  if (action == "player")
    return ctx.Schema(ctx.Other(RequiredUid(body)));
  if (action == "credit")
    return SetPlayer(ctx, body, true);
  if (action == "set-player")
    return SetPlayer(ctx, body, false);
  if (action == "set-daily")
    return SetDaily(ctx, body);
  if (action == "force-spins")
    return ForceSpins(ctx, body);
  if (action == "pin-attack-target") {
    const std::string uid = RequiredUid(body);
    // Called only for its 404 on an unknown player; the result is not needed.
    ctx.Other(uid);
    const std::string target = body.value("target", "");
    if (!target.empty())
      ctx.Other(target);  // 404 for an unknown player
    BattleStore(ctx.Db()).PinFirstTarget(uid, target);
    return Json::object();
  }
  if (action == "seed-rival")
    return SeedRival(ctx, body);
  if (action == "sign-receipt") {
    // Each member has a default, so an empty body still gives a signed token. The signature is
    // made over exactly the text that dump returns.
    Json payload = {{"productId", body.value("productId", "")},
                    {"orderId", body.value("orderId", ctx.Random().Hex(8))},
                    {"purchaseTime", body.value("purchaseTime", ctx.NowMs())}};
    return Json{{"token", m_verifier.Sign(payload.dump())}};
  }
  return std::nullopt;
}

// One real player with a city, pinned as the player's first attack target and raid victim:
// the other side of a whole run that any new player can replay.
Json AdminActions::SeedRival(GameContext& ctx, const Json& body) {
  const std::string uid = RequiredUid(body);
  ctx.Other(uid);
  const Json player = {{"name", body.value("name", "Rival")},
                       {"stars", body.value("stars", 18)},
                       {"iconName", body.value("iconName", "pop_portrait_02")}};
  // SeedPlayers takes a list and returns the uids; one player goes in, so the front uid is the
  // rival.
  const std::string rival = SocialSeeding::SeedPlayers(ctx, {{"players", {player}}}).front();
  // Shields and coins go through SetPlayer, so they get the same limits as any edited player. When
  // neither is given, the seeded values stay.
  if (body.contains("shields") || body.contains("coins")) {
    Json set = {{"uid", rival}};
    for (const char* key : {"shields", "coins"})
      if (body.contains(key))
        set[key] = body[key];
    SetPlayer(ctx, set, false);
  }
  BattleStore(ctx.Db()).PinFirstTarget(uid, rival);
  return {{"uid", rival}};
}

// Does nothing once the seeded row exists, so it can be called repeatedly without adding the
// default players and events again.
void AdminActions::SeedDefaultsOnce(GameContext& ctx) {
  auto stmt = ctx.Db().Prepare("SELECT 1 FROM meta WHERE key = 'seeded'");
  if (stmt.Step())
    return;
  SeedDefaults(ctx);
}

void AdminActions::SeedDefaults(GameContext& ctx) {
  ComputerPlayers::Seed(ctx, ctx.Config()["computerPlayers"].value("count", 8), 0);
  EventStore events(ctx.Db());
  events.Add(MakeEvent(ctx, "wheel", Json::object()));
  events.Add(MakeEvent(ctx, "scratchLottery", Json::object()));
  // Written last: if seeding throws before this point no mark is set, and the next
  // SeedDefaultsOnce tries again.
  ctx.Db().Prepare("INSERT OR REPLACE INTO meta (key, value) VALUES ('seeded', '1')").Run();
}

// Each time defaults to an offset from the one before it, so overriding an early one moves the
// later ones along. With startAt 0 and the fallback durations, the event ends at 604800000 (7
// days), rewards open at 608400000 (an hour later) and close at 867600000 (3 days after that).
Json AdminActions::MakeEvent(GameContext& ctx, const std::string& kind, const Json& o) {
  const Json& timing = ctx.Config()["events"];
  // The default start lies one minute in the past, so an event made without options is already
  // running.
  const int64_t start = o.value("startAt", ctx.NowMs() - 60000);
  const int64_t end = o.value("endAt", start + timing.value("runMs", int64_t{604800000}));
  const int64_t rewardStart =
      o.value("rewardStartAt", end + timing.value("prepareMs", int64_t{3600000}));
  const int64_t rewardEnd =
      o.value("rewardEndAt", rewardStart + timing.value("claimMs", int64_t{259200000}));
  // A copy of the configured setup, so the everySpinCount override below changes this event alone
  // and not the config.
  Json setup = timing.at(kind);
  if (o.contains("everySpinCount"))
    setup["everySpinCount"] = o["everySpinCount"];
  return {{"id", o.value("id", int64_t{0})},
          {"kind", kind},
          {"startAt", start},
          {"endAt", end},
          {"rewardStartAt", rewardStart},
          {"rewardEndAt", rewardEnd},
          {"setup", setup}};
}

// Players' standing in an event (points, and slot spins counted towards free wheels), so a
// leaderboard can hold several players and a free wheel can be on offer without playing.
Json AdminActions::SetEventPoints(GameContext& ctx, const Json& body) {
  const int64_t eventId = body.value("eventId", int64_t{0});
  EventStore events(ctx.Db());
  if (!events.Find(eventId))
    throw ApiError(404, "no such activity");
  const Json& points = body.contains("points") ? body["points"] : Json::object();
  const Json& spins = body.contains("spins") ? body["spins"] : Json::object();
  // Both maps are checked completely before the first save, so a bad count or uid in either one is
  // found while nothing has been written.
  for (const Json* map : {&points, &spins}) {
    if (!map->is_object())
      throw ApiError(400, "points and spins must map uids to counts");
    for (const auto& [uid, value] : map->items()) {
      if (!value.is_number_integer() || value.get<int64_t>() < 0)
        throw ApiError(400, "counts must be whole numbers of at least 0");
      ctx.Other(uid);  // 404 for a uid the game does not know
    }
  }
  // The state is loaded first and a single field replaced, which keeps the spin count the player
  // already had.
  for (const auto& [uid, value] : points.items()) {
    EventPlayerState state = events.State(eventId, uid);
    state.points = value.get<int64_t>();
    events.Save(state);
  }
  // Loads the state again rather than reusing an earlier one. A uid in both maps, say with 50
  // points and 3 spins, therefore keeps the 50 points just saved.
  for (const auto& [uid, value] : spins.items()) {
    EventPlayerState state = events.State(eventId, uid);
    state.spinCount = value.get<int64_t>();
    events.Save(state);
  }
  Json out = Json::object();
  // Ranks are read after all points are stored; asked for inside the first loop, they would depend
  // on the order of the uids. A uid found only in spins gets no rank.
  for (const auto& [uid, value] : points.items())
    out[uid] = events.RankOf(eventId, uid);
  return Json{{"ranks", out}};
}

Json AdminActions::SeedMail(GameContext& ctx, const Json& body) {
  Mail m;
  m.id = ctx.Random().Hex(12);
  m.uid = RequiredUid(body);
  const Json& type = body.contains("type") ? body["type"] : Json("notification");
  // A whole number is taken as it is and range-checked below, while text is 1 for "reward" and 0
  // otherwise. So 5 is refused, but an unknown word makes a notification.
  m.type = type.is_number_integer() ? type.get<int>() : (type == "reward" ? 1 : 0);
  if (m.type != 0 && m.type != 1)
    throw ApiError(400, "type must be notification or reward");
  const Json& sender = ctx.Config()["mailSender"];
  const int64_t senderFb = body.value("senderFacebookId", int64_t{0});
  // The value is read as 64 bits so that one too large can be seen and refused: 2147483647 passes,
  // 2147483648 does not.
  if (senderFb < INT32_MIN || senderFb > INT32_MAX)
    throw ApiError(400, "senderFacebookId must fit 32 bits");
  m.sender = {{"name", body.value("senderName", sender.value("name", ""))},
              {"icon", body.value("senderIcon", sender.value("icon", ""))},
              {"facebookId", senderFb}};
  m.title = body.value("title", "");
  m.context = body.value("context", "");
  m.metadatas = body.value("metadatas", Json::array());
  m.createdAtMs = body.value("createdAt", ctx.NowMs());
  // Items sent with a notification are dropped without an error; only a reward mail carries them.
  m.rewards = m.type == 1 ? body.value("items", Json::array()) : Json::array();
  // Checks each reward before the mail is added, so an entry lacking a whole-number id or amount
  // stops the mail from being stored.
  for (const auto& r : m.rewards) {
    if (!r.contains("id") || !r["id"].is_number_integer() || !r.contains("amount") ||
        !r["amount"].is_number_integer()) {
      throw ApiError(400, "items are [{id, amount}]");
    }
  }
  MailStore(ctx.Db()).Add(m);
  return {{"_id", m.id}};
}

// Serves both credit and set-player. With asDelta the three balances are added to and the other
// members of the body are ignored; without it the given values replace the old ones. Members left
// out keep their value in both modes.
Json AdminActions::SetPlayer(GameContext& ctx, const Json& body, bool asDelta) {
  Player p = ctx.Other(RequiredUid(body));
  auto number = [&](const char* key, int64_t& field) {
    // Adding saturates, so a huge credit stops at the limit of the type instead of wrapping round.
    if (body.contains(key))
      field =
          asDelta ? SaturatingMath::Add(field, body[key].get<int64_t>()) : body[key].get<int64_t>();
  };
  number("coins", p.coins);
  number("energy", p.energy);
  number("shields", p.shields);
  // Limits are applied after the change, in both modes: a player with 100 coins who is credited
  // -250 ends at 0, not -150. Shields are also held to the configured maximum.
  p.coins = std::max<int64_t>(0, p.coins);
  p.energy = std::max<int64_t>(0, p.energy);
  p.shields = std::clamp<int64_t>(p.shields, 0, ctx.Config()["maxShields"].get<int64_t>());
  if (!asDelta) {
    // asDelta is false here, so the helper overwrites the time and does not add to it.
    number("energyTime", p.energyTimeMs);
    if (body.contains("cityLevel"))
      p.cityLevel = body["cityLevel"].get<int>();
    if (body.contains("lands"))
      p.lands = Player::LandsFromJson(body["lands"]);
    if (body.contains("name"))
      p.name = body["name"].get<std::string>();
    if (body.contains("iconName"))
      p.icon = body["iconName"].get<std::string>();
    if (body.contains("pendingAction"))
      p.pendingAction = body["pendingAction"].get<std::string>();
    if (body.contains("multiplySpin"))
      p.pendingMultiply = body["multiplySpin"].get<int>();
  }
  if (!asDelta && body.contains("attackTargets")) {
    if (!body["attackTargets"].is_array())
      throw ApiError(400, "attackTargets must be a list of uids");
    // Collected in full before the offer is stored, so a list with one wrong entry changes
    // nothing. This is the offer BattleRoutes checks an attack against, which lets a test name the
    // allowed victims itself.
    std::vector<std::string> targets;
    for (const Json& uid : body["attackTargets"]) {
      if (!uid.is_string())
        throw ApiError(400, "attackTargets must be a list of uids");
      targets.push_back(uid.get<std::string>());
    }
    BattleStore(ctx.Db()).SetOffer(p.uid, targets);
  }
  ctx.Players().Save(p);
  return ctx.Schema(p);
}

// Lines up the results of a player's next spins, by name ("Attack") or `spinId`.
Json AdminActions::ForceSpins(GameContext& ctx, const Json& body) {
  const std::string uid = RequiredUid(body);
  ctx.Other(uid);  // an unknown uid is 404
  if (!body.contains("results") || !body["results"].is_array())
    throw ApiError(400, "results must be a list of spin results");
  // A result's id is its position in kNames, so the size of that table is also the upper bound for
  // numeric ids.
  constexpr int kResultCount = static_cast<int>(std::size(SlotRules::kNames));
  std::vector<int> results;
  for (const Json& result : body["results"]) {
    // Stays -1 when neither a number in range nor a known name matches, and that one value leads
    // to the error below.
    int id = -1;
    if (result.is_number_integer() && result.get<int64_t>() >= 0 &&
        result.get<int64_t>() < kResultCount) {
      id = result.get<int>();
    } else if (result.is_string()) {
      const auto* name = std::find(std::begin(SlotRules::kNames), std::end(SlotRules::kNames),
                                   result.get<std::string>());
      if (name != std::end(SlotRules::kNames))
        id = static_cast<int>(name - std::begin(SlotRules::kNames));
    }
    if (id < 0)
      throw ApiError(400, "unknown spin result " + result.dump());
    results.push_back(id);
  }
  // Reached only when all results are valid, so a bad entry leaves the player's queue as it was,
  // even with replace set.
  ForcedSpinStore store(ctx.Db());
  if (body.value("replace", false))
    store.Clear(uid);
  store.Append(uid, results);
  // The count covers the whole queue, including results that were waiting before this call.
  return {{"queued", store.Count(uid)}};
}

// A player's daily log-in state as a test needs it; what is left out keeps its value.
Json AdminActions::SetDaily(GameContext& ctx, const Json& body) {
  const std::string uid = RequiredUid(body);
  ctx.Other(uid);  // an unknown uid is 404
  DailyStore store(ctx.Db());
  DailyState s = store.Get(uid);
  // Shared check for the two counters: an absent member leaves the field alone, and a negative or
  // fractional one is refused.
  auto count = [&body](const char* name, int64_t& field) {
    if (!body.contains(name))
      return;
    if (!body[name].is_number_integer() || body[name].get<int64_t>() < 0)
      throw ApiError(400, std::string(name) + " must be a whole number from 0");
    field = body[name].get<int64_t>();
  };
  count("cycleCount", s.cycleCount);
  count("targetCount", s.targetCount);
  if (body.contains("taken")) {
    if (!body["taken"].is_array())
      throw ApiError(400, "taken must be a list of milestone indexes");
    for (const Json& index : body["taken"]) {
      if (!index.is_number_integer())
        throw ApiError(400, "taken must be a list of milestone indexes");
    }
    // Replaces the whole list of taken milestones and does not merge with the old one.
    s.taken = body["taken"];
  }
  // Three cases: true stores the current day number, an explicit false stores -1, and an absent
  // member leaves the stored day. The day number is whole days of NowMs, so 172800005 gives day 2.
  if (body.value("signedToday", false))
    s.lastSignDay = ctx.NowMs() / 86400000;
  else if (body.contains("signedToday"))
    s.lastSignDay = -1;
  store.Save(s);
  return {{"cycleCount", s.cycleCount},
          {"targetCount", s.targetCount},
          {"taken", s.taken},
          {"lastSignDay", s.lastSignDay}};
}

}  // namespace devserver::game
