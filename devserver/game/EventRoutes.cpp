/*
 * Serves the "/activities" requests: timed events with prize wheels or scratch cards, their
 * points, leaderboard and rank rewards. Handle matches the path, loads the event and passes it to
 * the method for that route. The event's "setup" JSON defines games, prizes and reward bands,
 * while EventPlayerState holds one player's progress and is loaded, changed and saved around each
 * play. A wheel pays out within its spin; a card result is stored first and granted either in the
 * same request or later through TakeResult.
 */
#include "devserver/game/EventRoutes.h"

#include <algorithm>
#include <map>

#include "devserver/game/ApiError.h"

namespace devserver::game {

namespace {

constexpr int kWheel = 1;
constexpr int kScratch = 2;
constexpr int kLeaderboardRows = 50;

// Every kind other than "wheel", a missing one included, is handled as a scratch card.
int PlayOf(const Json& event) {
  return event.value("kind", "") == "wheel" ? kWheel : kScratch;
}
int64_t IdOf(const Json& json) {
  return json.at("id").get<int64_t>();
}
// A game without a product name is free to play under its own conditions; the others need a
// purchase credit.
bool IsFree(const Json& game) {
  return game.value("iapProduct", "").empty();
}

// For a wheel, index is the drawn slot and face is empty; for a card, index is 0 and face holds
// the icons to reveal. Card results are stored in this form, and TakeResult reads id and amount
// back from it.
Json SpinItem(GameContext& ctx, int index, int itemId, int64_t amount,
              const std::vector<std::string>& face) {
  Json item = ctx.Config().Item(itemId, amount);
  Json out = Json::object();
  out["index"] = index;
  out["id"] = item["id"];
  out["name"] = item["name"];
  out["icon"] = item["icon"];
  out["amount"] = amount;
  out["scratchLottery"] = {{"displayScratchIcons", face}};
  return out;
}

// Changes the state in memory; the points are lost unless the caller saves it.
void AddPoints(EventPlayerState& state, const Json& game) {
  state.points += game.value("points", int64_t{0});
}

}  // namespace

// Returns no value for paths it does not know, which leaves them to others. The two routes without
// an activity id are matched before the segment count is checked, since they have just two
// segments.
std::optional<Json> EventRoutes::Handle(GameContext& ctx, const RequestView& r) {
  const auto& s = r.Segments();
  if (s.empty() || s[0] != "activities")
    return std::nullopt;
  if (r.Is("GET", {"activities", "current"}))
    return Current(ctx);
  if (r.Is("POST", {"activities", "take_spin_result"}))
    return TakeResult(ctx, r);
  if (s.size() < 3)
    return std::nullopt;
  // The method and full shape of a path are checked here, because the dispatch below looks at the
  // third segment and the length alone. A new route needs an entry in both places.
  const bool known = r.Is("GET", {"activities", "*", "wheel_games"}) ||
                     r.Is("POST", {"activities", "*", "wheel_games", "*", "Spin"}) ||
                     r.Is("GET", {"activities", "*", "games"}) ||
                     r.Is("GET", {"activities", "*", "spin_results"}) ||
                     r.Is("POST", {"activities", "*", "games", "*", "spin"}) ||
                     r.Is("GET", {"activities", "*", "leaderboards"}) ||
                     r.Is("GET", {"activities", "*", "user_points"}) ||
                     r.Is("GET", {"activities", "*", "rank_rewards"}) ||
                     r.Is("POST", {"activities", "*", "take_rewards"});
  if (!known)
    return std::nullopt;
  ctx.Self();
  const Json event = EventOf(ctx, s[1]);
  // Runs when called, so the fourth segment is read for play routes and not for the three-segment
  // lists, where it does not exist.
  auto gameId = [&]() {
    auto id = RequestView::ParseDecimal(s[3]);
    if (!id)
      throw ApiError(400, "game id is not a number");
    return *id;
  };
  if (s[2] == "wheel_games")
    return s.size() == 3 ? WheelGames(ctx, event) : WheelSpin(ctx, event, gameId());
  if (s[2] == "games")
    return s.size() == 3 ? Games(ctx, event) : ScratchPlay(ctx, event, gameId(), r);
  if (s[2] == "spin_results")
    return SpinResults(ctx, event);
  if (s[2] == "leaderboards")
    return Leaderboard(ctx, event);
  if (s[2] == "user_points")
    return SelfRank(ctx, event);
  if (s[2] == "rank_rewards")
    return RankRewards(ctx, event);
  // The one shape left from the list above is take_rewards.
  return ClaimRankReward(ctx, event);
}

// A malformed id gives 400 and an unknown one 404. The event is returned by value and stays usable
// after the temporary store is gone.
Json EventRoutes::EventOf(GameContext& ctx, const std::string& idText) {
  auto id = RequestView::ParseDecimal(idText);
  if (!id)
    throw ApiError(400, "activity id is not a number");
  auto event = EventStore(ctx.Db()).Find(*id);
  if (!event)
    throw ApiError(404, "no such activity");
  return *event;
}

// The reference points into event, so it is valid as long as that object lives unchanged.
const Json& EventRoutes::GameOf(const Json& event, int64_t gameId) {
  for (const auto& game : event.at("setup").at("games")) {
    if (IdOf(game) == gameId)
      return game;
  }
  throw ApiError(404, "no such game in this activity");
}

Json EventRoutes::Current(GameContext& ctx) {
  const Player self = ctx.Self();
  EventStore store(ctx.Db());
  Json list = Json::array();
  for (const auto& e : store.All()) {
    // An event is listed from startAt up to, but not including, rewardEndAt, so it stays visible
    // after play has ended while rewards can be claimed.
    if (!(e.at("startAt").get<int64_t>() <= ctx.NowMs() &&
          ctx.NowMs() < e.at("rewardEndAt").get<int64_t>()))
      continue;
    const Json& setup = e.at("setup");
    Json games = Json::array();
    for (const auto& g : setup.at("games")) {
      // The spin condition is shared by all games of the event, while the minutes belong to the
      // single game.
      Json condition = {{"everySpinCount", setup.value("everySpinCount", 0)},
                        {"everyMinutesCount", g.value("freeEveryMinutes", 0)},
                        {"dependsOn", Json::array()}};
      games.push_back({{"id", IdOf(g)}, {"play", PlayOf(e)}, {"condition", condition}});
    }
    Json a = Json::object();
    a["id"] = IdOf(e);
    a["entryIcon"] = setup.value("entryIcon", "");
    a["entryRewardIcon"] = setup.value("entryRewardIcon", "");
    a["startAt"] = e["startAt"];
    a["endAt"] = e["endAt"];
    a["rewardStartAt"] = e["rewardStartAt"];
    a["rewardEndAt"] = e["rewardEndAt"];
    a["spinCount"] = store.State(IdOf(e), self.uid).spinCount;
    a["info"] = setup.value("info", Json::object());
    a["games"] = games;
    list.push_back(a);
  }
  return list;
}

int64_t EventRoutes::FreeWheelsLeft(const Json& event, const EventPlayerState& state) {
  const int64_t every = event.at("setup").value("everySpinCount", int64_t{0});
  if (every <= 0)
    return 0;  // a condition of 0 means no free wheel
  // With a free wheel every 10 spins, 25 spins earn 2; after one is used, 1 is left. The lower
  // limit of 0 covers a setup under which fewer wheels are earned than were already used.
  return std::max<int64_t>(0, state.spinCount / every - state.freeUsed);
}

// Picks the one wheel the player is shown now, or null. An earned free wheel comes first;
// otherwise it is the paid wheel at position chainStep. The pointer refers into event, so event
// must outlive it.
const Json* EventRoutes::OfferedWheel(GameContext& ctx, const Json& event,
                                      const EventPlayerState& state) {
  if (PlayOf(event) != kWheel || !EventStore::Running(event, ctx.NowMs()))
    return nullptr;
  const Json& games = event.at("setup").at("games");
  if (FreeWheelsLeft(event, state) > 0) {
    for (const auto& g : games) {
      if (IsFree(g))
        return &g;
    }
  }
  int64_t paidIndex = 0;
  for (const auto& g : games) {
    if (IsFree(g))
      continue;
    // Paid wheels count from 1, so a chainStep of 0 matches none and the chain is closed. With
    // games free, A, B and chainStep 2, the offer is B.
    if (++paidIndex == state.chainStep)
      return &g;
  }
  return nullptr;
}

Json EventRoutes::WheelInfo(GameContext& ctx, const Json& game) {
  const Json& wheel = game.at("wheel");
  Json items = Json::array();
  // Items keep the order of the slots, because WheelSpin reports the winning slot by its index in
  // this list.
  for (const auto& slot : wheel.at("slots")) {
    items.push_back(
        ctx.Config().Item(slot.at("item").get<int>(), slot.at("amount").get<int64_t>()));
  }
  return {{"id", wheel.value("id", 0)}, {"style", wheel.value("style", "")}, {"items", items}};
}

Json EventRoutes::ScratchInfo(GameContext& ctx, const Json& game) {
  const Json& card = game.at("card");
  Json icons = Json::array();
  for (const auto& icon : card.at("icons"))
    icons.push_back({{"icon", icon}});
  Json wins = Json::array();
  for (const auto& w : card.at("wins")) {
    wins.push_back({{"id", w.value("id", 0)},
                    {"icon", w.value("icon", "")},
                    {"displayAmount", w.value("displayAmount", 3)},
                    {"exchangedItem",
                     ctx.Config().Item(w.at("item").get<int>(), w.at("amount").get<int64_t>())}});
  }
  return {{"frameImage", card.value("frameImage", "")},
          {"backgroundImage", card.value("backgroundImage", "")},
          {"coverImage", card.value("coverImage", "")},
          {"allScratchIcons", icons},
          {"winScratchs", wins}};
}

// The list has one entry or none, as OfferedWheel picks a single wheel.
Json EventRoutes::WheelGames(GameContext& ctx, const Json& event) {
  const EventPlayerState state = EventStore(ctx.Db()).State(IdOf(event), ctx.Uid());
  Json list = Json::array();
  if (const Json* game = OfferedWheel(ctx, event, state)) {
    list.push_back({{"id", IdOf(*game)},
                    {"play", kWheel},
                    {"iapProduct", game->value("iapProduct", "")},
                    {"wheel", WheelInfo(ctx, *game)}});
  }
  return list;
}

// Checks the event and the right to play, moves the chain on, draws a slot by weight, saves the
// state and grants the prize. A paid wheel is admitted by its credit, not by being the one on
// offer.
Json EventRoutes::WheelSpin(GameContext& ctx, const Json& event, int64_t gameId) {
  if (PlayOf(event) != kWheel)
    throw ApiError(400, "not a prize-wheel activity");
  if (!EventStore::Running(event, ctx.NowMs()))
    throw ApiError(400, "the activity is not running");
  const Json& game = GameOf(event, gameId);
  EventStore store(ctx.Db());
  EventPlayerState state = store.State(IdOf(event), ctx.Uid());
  const int64_t paidCount = static_cast<int64_t>(
      std::count_if(event.at("setup").at("games").begin(), event.at("setup").at("games").end(),
                    [](const Json& g) { return !IsFree(g); }));
  if (IsFree(game)) {
    if (FreeWheelsLeft(event, state) <= 0)
      throw ApiError(400, "no free wheel earned");
    state.freeUsed += 1;
    // A free spin opens the chain at the first paid wheel, or leaves it closed when the event has
    // none.
    state.chainStep = paidCount > 0 ? 1 : 0;
  } else {
    if (!store.TakeCredit(IdOf(event), ctx.Uid(), gameId))
      throw ApiError(400, "this wheel was not bought");
    // Finds the position of the played wheel among the paid ones. Of three, playing the second
    // sets chainStep to 3, and playing the third sets it to 0, which ends the chain.
    int64_t paidIndex = 0;
    for (const auto& g : event.at("setup").at("games")) {
      if (!IsFree(g))
        ++paidIndex;
      if (IdOf(g) == gameId)
        break;
    }
    state.chainStep = paidIndex < paidCount ? paidIndex + 1 : 0;
  }
  const Json& slots = game.at("wheel").at("slots");
  std::vector<int64_t> weights;
  for (const auto& slot : slots)
    weights.push_back(slot.value("weight", int64_t{1}));
  // A negative draw falls back to the first slot, unlike ScratchPlay, which treats it as an error.
  const int index = std::max(0, ctx.Random().Weighted(weights));
  const Json& slot = slots.at(static_cast<size_t>(index));
  AddPoints(state, game);
  // Saved before the grant, so the used spin, the new chain step and the points are on record when
  // the item is handed out.
  store.Save(state);
  Player self = ctx.Self();
  const Json rewards = Json::array({{{"id", slot.at("item")}, {"amount", slot.at("amount")}}});
  const ItemGrant grant = ctx.Grant(self, rewards);
  ctx.Players().Save(self);
  return {{"spinItem",
           SpinItem(ctx, index, slot.at("item").get<int>(), slot.at("amount").get<int64_t>(), {})},
          {"changeItems", grant.changeItems}};
}

// Describes one game with its prizes and whether this player can play it now. For wheels
// nextCanPlayAt stays 0, since they depend on spins and purchases rather than on a clock.
Json EventRoutes::GameInfo(GameContext& ctx, const Json& event, const Json& game) {
  EventStore store(ctx.Db());
  const EventPlayerState state = store.State(IdOf(event), ctx.Uid());
  const bool running = EventStore::Running(event, ctx.NowMs());
  Json out = Json::object();
  bool canPlay = false;
  int64_t nextCanPlayAt = 0;
  if (PlayOf(event) == kWheel) {
    out["wheel"] = WheelInfo(ctx, game);
    const Json* offered = OfferedWheel(ctx, event, state);
    // Compared by id, so of several wheels just the offered one is playable.
    canPlay = offered && IdOf(*offered) == IdOf(game);
  } else {
    out["scratchLottery"] = ScratchInfo(ctx, game);
    if (IsFree(game)) {
      // Not earlier than the event's start, so a player who has not used a free card yet gets the
      // start time.
      nextCanPlayAt = std::max(state.nextFreeAtMs, event.at("startAt").get<int64_t>());
      canPlay = running && ctx.NowMs() >= nextCanPlayAt;
    } else {
      canPlay = running;  // bought first, then played
    }
  }
  out["common"] = {{"play", PlayOf(event)},
                   {"id", IdOf(game)},
                   {"iapProduct", game.value("iapProduct", "")},
                   {"nextCanPlayAt", nextCanPlayAt},
                   {"canPlay", canPlay}};
  return out;
}

Json EventRoutes::Games(GameContext& ctx, const Json& event) {
  Json list = Json::array();
  for (const auto& game : event.at("setup").at("games"))
    list.push_back(GameInfo(ctx, event, game));
  return list;
}

// Lays out the icons of a card whose prize is already drawn. The winning icon appears as often as
// its prize requires, and each other icon stays too rare to look like a win. The face can be
// shorter than positions when there are too few fillers.
std::vector<std::string> EventRoutes::ScratchFace(GameContext& ctx, const Json& card,
                                                  size_t winIndex) {
  const Json& win = card.at("wins").at(winIndex);
  const std::string winIcon = win.at("icon").get<std::string>();
  const size_t positions = card.value("positions", size_t{9});
  std::map<std::string, int64_t> limit;  // a losing icon stays below its own winning count
  // Plain icons may appear twice. The next loop must come second, because it overwrites this limit
  // for icons that have a prize: one that wins with 4 may appear 3 times.
  for (const auto& icon : card.at("icons"))
    limit[icon.get<std::string>()] = 2;
  for (const auto& w : card.at("wins"))
    limit[w.at("icon").get<std::string>()] = w.value("displayAmount", 3) - 1;
  // For 9 positions, a prize needing 3 and three other icons limited to 2 each, this gives 3
  // winning icons plus 6 fillers, which fills the card exactly.
  std::vector<std::string> face(static_cast<size_t>(win.value("displayAmount", 3)), winIcon);
  std::vector<std::string> fillers;
  for (const auto& [icon, count] : limit) {
    if (icon == winIcon)
      continue;
    for (int64_t i = 0; i < count; ++i)
      fillers.push_back(icon);
  }
  // Each picked filler is removed from the pool, which is what keeps every losing icon within its
  // limit.
  while (face.size() < positions && !fillers.empty()) {
    const auto pick =
        static_cast<size_t>(ctx.Random().Between(0, static_cast<int64_t>(fillers.size()) - 1));
    face.push_back(fillers[pick]);
    fillers.erase(fillers.begin() + static_cast<std::ptrdiff_t>(pick));
  }
  // Cuts the face when the winning count alone exceeds the number of positions.
  face.resize(std::min(face.size(), positions));
  // Shuffles by swapping each place from the end with a random one at or before it. Without this
  // the winning icons would all come first.
  for (size_t i = face.size(); i > 1; --i) {
    std::swap(face[i - 1],
              face[static_cast<size_t>(ctx.Random().Between(0, static_cast<int64_t>(i) - 1))]);
  }
  return face;
}

// Draws the prize on the server and stores it before replying, so the card the player scratches
// merely reveals it. The takeSpinResult flag decides whether the item is granted now or left
// pending for TakeResult.
Json EventRoutes::ScratchPlay(GameContext& ctx, const Json& event, int64_t gameId,
                              const RequestView& r) {
  const bool takeNow = RequestView::BoolMember(r.Body(), "takeSpinResult");
  if (PlayOf(event) != kScratch)
    throw ApiError(400, "not a scratch-card activity");
  if (!EventStore::Running(event, ctx.NowMs()))
    throw ApiError(400, "the activity is not running");
  const Json& game = GameOf(event, gameId);
  EventStore store(ctx.Db());
  EventPlayerState state = store.State(IdOf(event), ctx.Uid());
  if (IsFree(game)) {
    if (ctx.NowMs() < state.nextFreeAtMs)
      throw ApiError(400, "the free card is not due yet");
    // The wait starts at this play, not at the time the card became due; the default of 240
    // minutes is 14400000 ms. The time is kept per player and event, so free cards in one event
    // share it.
    state.nextFreeAtMs = ctx.NowMs() + game.value("freeEveryMinutes", int64_t{240}) * 60000;
  } else if (!store.TakeCredit(IdOf(event), ctx.Uid(), gameId)) {
    throw ApiError(400, "this card was not bought");
  }
  const Json& card = game.at("card");
  std::vector<int64_t> weights;
  for (const auto& w : card.at("wins"))
    weights.push_back(w.value("weight", int64_t{1}));
  const int winIndex = ctx.Random().Weighted(weights);
  if (winIndex < 0)
    throw ApiError(500, "the card has no prizes");
  // The index came from weights built over the same wins array, so it selects the matching prize
  // and, in ScratchFace, the matching icon.
  const Json& win = card.at("wins").at(static_cast<size_t>(winIndex));
  AddPoints(state, game);
  store.Save(state);
  const std::string spinId = ctx.Random().Hex(12);
  const Json spinItem = SpinItem(ctx, 0, win.at("item").get<int>(), win.at("amount").get<int64_t>(),
                                 ScratchFace(ctx, card, static_cast<size_t>(winIndex)));
  // From here the result can be found by its spinId and this player's uid, whether or not the
  // reply is received.
  store.AddResult(spinId, IdOf(event), gameId, ctx.Uid(), spinItem);
  // Stays an empty array when the prize is left pending.
  Json changeItems = Json::array();
  if (takeNow) {
    // Marked before the grant, so a later TakeResult for this spinId is refused.
    store.MarkTaken(spinId);
    Player self = ctx.Self();
    changeItems =
        ctx.Grant(self, Json::array({{{"id", spinItem["id"]}, {"amount", spinItem["amount"]}}}))
            .changeItems;
    ctx.Players().Save(self);
  }
  return {{"spinId", spinId}, {"spinItem", spinItem}, {"changeItems", changeItems}};
}

// Grants a pending card result once. The lookup includes the uid, so a spinId of another player
// gives 404, and a repeated claim gives 400. The event's running time is not checked, so a result
// can be collected after play has ended.
Json EventRoutes::TakeResult(GameContext& ctx, const RequestView& r) {
  const std::string spinId = RequestView::TextMember(r.Body(), "spinId");
  Player self = ctx.Self();
  EventStore store(ctx.Db());
  auto found = store.FindResult(spinId, self.uid);
  if (!found)
    throw ApiError(404, "no such result");
  if (found->at("taken").get<bool>())
    throw ApiError(400, "this result was taken already");
  store.MarkTaken(spinId);
  // Item and amount come from the stored result, so a changed setup does not alter a prize already
  // drawn.
  const Json& spinItem = found->at("result");
  const ItemGrant grant =
      ctx.Grant(self, Json::array({{{"id", spinItem["id"]}, {"amount", spinItem["amount"]}}}));
  ctx.Players().Save(self);
  return {{"spinId", spinId}, {"spinItem", spinItem}, {"changeItems", grant.changeItems}};
}

// Lists the player's pending results with the game artwork needed to show them again. The game of
// each result must still be in the event's setup, as GameOf throws otherwise.
Json EventRoutes::SpinResults(GameContext& ctx, const Json& event) {
  Json list = Json::array();
  for (const auto& pending : EventStore(ctx.Db()).Pending(IdOf(event), ctx.Uid())) {
    const Json& game = GameOf(event, pending.at("gameId").get<int64_t>());
    Json info = {{"play", PlayOf(event)}};
    if (PlayOf(event) == kWheel) {
      info["wheel"] = WheelInfo(ctx, game);
    } else {
      info["scratchLottery"] = ScratchInfo(ctx, game);
    }
    list.push_back(
        {{"game", info}, {"spinId", pending["spinId"]}, {"spinItem", pending["result"]}});
  }
  return list;
}

Json EventRoutes::Leaderboard(GameContext& ctx, const Json& event) {
  const Json& setup = event.at("setup");
  Json points = Json::array();
  for (const auto& g : setup.at("games")) {
    points.push_back({{"item", ctx.Config().Item(g.value("pointItem", 0), 1)},
                      {"multiple", static_cast<float>(g.value("points", 0))}});
  }
  Json rows = Json::array();
  int rank = 0;
  for (const auto& [uid, point] : EventStore(ctx.Db()).Ranking(IdOf(event), kLeaderboardRows)) {
    // The rank advances before the player is looked up, so a missing player leaves a gap instead
    // of moving others up: if the second is gone, the rows show 1 and 3.
    ++rank;
    if (auto p = ctx.Players().Find(uid))
      rows.push_back({{"player", ctx.Schema(*p)}, {"point", point}, {"ranking", rank}});
  }
  return {{"itemTransferPoint", points},
          {"bgImage", setup.value("bgImage", "")},
          {"popupbgImage", setup.value("popupbgImage", "")},
          {"titleImage", setup.value("titleImage", "")},
          {"leaderboards", rows}};
}

Json EventRoutes::SelfRank(GameContext& ctx, const Json& event) {
  EventStore store(ctx.Db());
  const EventPlayerState state = store.State(IdOf(event), ctx.Uid());
  // The rank comes from the same RankOf call that ClaimRankReward uses, so the place shown is the
  // one that gets paid while the points stand.
  return {{"point", state.points},
          {"ranking", store.RankOf(IdOf(event), ctx.Uid())},
          {"isTakeReward", state.rewardTaken}};
}

Json EventRoutes::RankRewards(GameContext& ctx, const Json& event) {
  Json list = Json::array();
  for (const auto& band : event.at("setup").at("rankRewards")) {
    list.push_back({{"rankStart", band.value("rankStart", 0)},
                    {"rankEnd", band.value("rankEnd", 0)},
                    {"exchangedItems", ctx.ItemsOf(band.at("items"))}});
  }
  return list;
}

// Pays the rank reward once per player and event, within the time window that Claimable allows.
// The rank is computed at the moment of the claim.
Json EventRoutes::ClaimRankReward(GameContext& ctx, const Json& event) {
  if (!EventStore::Claimable(event, ctx.NowMs()))
    throw ApiError(400, "rank rewards cannot be claimed now");
  EventStore store(ctx.Db());
  EventPlayerState state = store.State(IdOf(event), ctx.Uid());
  if (state.rewardTaken)
    throw ApiError(400, "the rank reward was taken already");
  const int rank = store.RankOf(IdOf(event), ctx.Uid());
  Json rewards = Json::array();
  for (const auto& band : event.at("setup").at("rankRewards")) {
    // Both ends of a band are included and the first match wins. With bands 1 to 1 and 2 to 10,
    // rank 10 gets the second; rank 11, or a rank of 0, matches none and rewards stays empty.
    if (rank > 0 && band.value("rankStart", 0) <= rank && rank <= band.value("rankEnd", 0)) {
      rewards = band.at("items");
      break;
    }
  }
  // Set even when no band matched, so a player outside the bands gets an empty reply once and an
  // error after that.
  state.rewardTaken = true;
  store.Save(state);
  Player self = ctx.Self();
  const ItemGrant grant = ctx.Grant(self, rewards);
  ctx.Players().Save(self);
  return {{"exchangedItems", grant.exchangedItems}, {"changeItems", grant.changeItems}};
}

}  // namespace devserver::game
