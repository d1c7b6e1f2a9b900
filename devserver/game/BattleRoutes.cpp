/*
 * Resolves the attacks and raids that slot spins owe, and lists targets and past battles. A spin
 * leaves pendingAction and pendingMultiply on the player; Attack and Raid spend them, move coins,
 * shields or house levels, save the players and store a Battle record, which Reports later pages
 * through. AttackList must normally come before Attack, because it stores the offer that MayAttack
 * checks; friends and the made-up target need no offer. When no real player fits, a generated one
 * stands in and is never saved.
 */
#include "devserver/game/BattleRoutes.h"

#include <algorithm>
#include <array>
#include <limits>

#include "devserver/game/ApiError.h"
#include "devserver/game/BattleStore.h"
#include "devserver/game/ComputerPlayers.h"
#include "devserver/game/SaturatingMath.h"
#include "devserver/game/SocialStore.h"

namespace devserver::game {

namespace {

// Marks a victim without a stored player: Attack rebuilds it from this uid, skips the offer check
// and saves no victim.
constexpr const char* kMadeUpUid = "default";
constexpr int kAttackCounter = 102;
constexpr int kRaidCounter = 103;
constexpr size_t kCandidates = 5;
constexpr int kRevengeLimit = 10;

// Only tests and changes nothing, so Attack can refuse early and spend the action later.
void RequireOwed(const Player& self, const char* action) {
  if (self.pendingAction != action)
    throw ApiError(400, std::string("no ") + action + " is owed by a spin");
}

// Spends the attack or raid that the last spin owed; returns the spin's stake.
int TakePendingAction(Player& self, const char* action) {
  // Clears the action in memory only; the caller must save self or the spin stays owed. The result
  // is at least 1, so a stored multiplier of 0 counts as 1 and DigCap can divide by it.
  RequireOwed(self, action);
  self.pendingAction.clear();
  return std::max(1, self.pendingMultiply);
}

// Whom an owed attack may hit: the server's pick and the revenge players of the attack list it
// was given, and the player's friends (the target page's change-target list).
bool MayAttack(GameContext& ctx, const Player& self, const std::string& victimUid) {
  const auto offered = BattleStore(ctx.Db()).Offer(self.uid);
  return std::find(offered.begin(), offered.end(), victimUid) != offered.end() ||
         SocialStore(ctx.Db()).AreFriends(self.uid, victimUid);
}

// Coins of one dig: a share of the victim's purse, so small that three digs at the spin's stake
// never take more than the victim has.
int64_t DigCap(const Json& raid, int64_t victimCoins, int multiply) {
  // The percentage is held to 0 to 100, so a config value outside that range cannot make a share
  // negative or larger than the purse.
  const int64_t percent = std::clamp<int64_t>(raid.value("digPercent", int64_t{4}), 0, 100);
  const int64_t coins = std::max<int64_t>(0, victimCoins);
  // Whole hundreds and the remainder are handled apart so that the product cannot overflow on a
  // large purse. For 1050 coins at 4 percent: 10 * 4 + 50 * 4 / 100 = 42.
  const int64_t share = coins / 100 * percent + coins % 100 * percent / 100;
  // A third of the purse is the ceiling, since there are three digs. With 1000 coins, 50 percent
  // and a multiplier of 10, the share of 500 is cut to 333 and the cap is 33, so three full digs
  // move 990.
  return std::min(share, coins / 3) / multiply;
}

// Copies the attacker's name, icon and stars into the record as they are at this moment. The
// winnings are left for the caller to fill in.
Battle NewBattle(GameContext& ctx, const Player& attacker, const std::string& victimId,
                 const char* kind, int multiply) {
  Battle b;
  b.attackerId = attacker.uid;
  b.victimId = victimId;
  b.kind = kind;
  b.timeMs = ctx.NowMs();
  b.multiply = multiply;
  b.attackerName = attacker.name;
  b.attackerIcon = attacker.icon;
  b.attackerFacebookId = attacker.facebookId;
  b.attackerStars = ctx.City().Stars(attacker);
  return b;
}

template <typename Container>
void Shuffle(GameContext& ctx, Container& items) {
  // Fisher-Yates shuffle: each round swaps the last open place with a random one up to and
  // including itself. Lists of zero or one item skip the loop.
  for (size_t i = items.size(); i > 1; --i) {
    std::swap(items[i - 1],
              items[static_cast<size_t>(ctx.Random().Between(0, static_cast<int64_t>(i) - 1))]);
  }
}

}  // namespace

std::optional<Json> BattleRoutes::Handle(GameContext& ctx, const RequestView& r) {
  if (r.Is("GET", {"attacklist"}))
    return AttackList(ctx);
  if (r.Is("POST", {"attack"}))
    return Attack(ctx, r);
  if (r.Is("POST", {"raid"}))
    return Raid(ctx);
  if (r.Is("GET", {"battle"}))
    return Reports(ctx, r);
  return std::nullopt;
}

// Rolls a new player on each call and stores nothing, so two calls generally differ in name,
// portrait and city level.
Player BattleRoutes::MadeUpTarget(GameContext& ctx) {
  Player p;
  p.uid = kMadeUpUid;
  p.name = "Guest" + std::to_string(ctx.Random().Between(100000, 999999));
  const auto& portraits = ctx.Tables().Portraits();
  // Needs at least one portrait in the tables, as the upper bound is the size minus one.
  p.icon = portraits[static_cast<size_t>(
      ctx.Random().Between(0, static_cast<int64_t>(portraits.size()) - 1))];
  p.cityLevel = static_cast<int>(ctx.Random().Between(1, ctx.Tables().HighestCityLevel()));
  const auto houses = ctx.Tables().Houses(p.cityLevel);
  // Each house gets level 4 and counts as completed, which is what Attack demands of a house it
  // hits.
  for (size_t i = 0; i < houses.size(); ++i)
    p.lands.push_back(Land{static_cast<int>(i), houses[i].buildingId, 4, true});
  p.coins = ctx.Config()["computerPlayers"].value("coins", int64_t{400000});
  return p;
}

Json BattleRoutes::AttackList(GameContext& ctx) {
  const Player self = ctx.Self();
  std::vector<Player> candidates;
  for (auto& p : ctx.Players().All()) {
    if (p.uid == self.uid)
      continue;
    // Restocked before the test below, so a computer player is judged by its state after
    // restocking.
    ComputerPlayers::Restock(ctx, p);
    if (ctx.City().Attackable(p))
      candidates.push_back(std::move(p));
  }
  Shuffle(ctx, candidates);
  const std::string pinned = BattleStore(ctx.Db()).PinnedFirstTarget(self.uid);
  const auto first = std::find_if(candidates.begin(), candidates.end(),
                                  [&pinned](const Player& p) { return p.uid == pinned; });
  // Moves the pinned player to the front and keeps the order of the others: A, B, C with C pinned
  // becomes C, A, B. It must happen before the list is cut to five, or the pin could fall outside
  // it.
  if (first != candidates.end())
    std::rotate(candidates.begin(), first, first + 1);
  Json random = Json::array();
  for (size_t i = 0; i < candidates.size() && i < kCandidates; ++i)
    random.push_back(ctx.Schema(candidates[i]));
  if (random.empty())
    random.push_back(ctx.Schema(MadeUpTarget(ctx)));

  Json friends = Json::array();
  for (const auto& uid : SocialStore(ctx.Db()).Friends(self.uid)) {
    if (auto p = ctx.Players().Find(uid))
      friends.push_back(ctx.Schema(*p));
  }
  BattleStore battles(ctx.Db());
  std::vector<std::string> offered;
  // Only the first candidate enters the offer. The made-up target needs no entry, because Attack
  // recognises it by its uid, and friends are looked up when the attack arrives.
  if (!candidates.empty())
    offered.push_back(candidates.front().uid);
  Json revenge = Json::array();
  for (const auto& uid : battles.RecentAttackers(self.uid, kRevengeLimit)) {
    if (auto p = ctx.Players().Find(uid)) {
      revenge.push_back(ctx.Schema(*p));
      offered.push_back(uid);
    }
  }
  battles.SetOffer(self.uid, offered);
  return {{"randomPlayer", random}, {"friends", friends}, {"revengePlayers", revenge}};
}

Json BattleRoutes::Attack(GameContext& ctx, const RequestView& r) {
  const Json body = r.Body();
  const std::string victimUid = RequestView::TextMember(body, "victimUid");
  const int64_t landId = RequestView::IntMember(body, "interactLandId");
  Player self = ctx.Self();
  if (victimUid == self.uid)
    throw ApiError(400, "a player cannot attack their own city");
  const bool madeUp = victimUid == kMadeUpUid;
  Player victim = madeUp ? MadeUpTarget(ctx) : ctx.Other(victimUid);
  RequireOwed(self, "Attack");
  if (!madeUp && !MayAttack(ctx, self, victimUid))
    throw ApiError(400, "that player is not a target of this attack");
  // The range is checked before narrowing to int; otherwise 4294967296 could turn into land 0 and
  // hit the wrong house. An id out of range ends as a missing land.
  Land* land = landId >= 0 && landId <= std::numeric_limits<int>::max()
                   ? victim.FindLand(static_cast<int>(landId))
                   : nullptr;
  if (!land || !land->completed || land->level <= 0)
    throw ApiError(400, "that land has no house to attack");
  // Spent only after victim and land have passed their checks.
  const int multiply = TakePendingAction(self, "Attack");
  BattleStore battles(ctx.Db());

  // The reward depends on the attacker's city level, not the victim's; a level without a table row
  // earns 0.
  const CityRow* row = ctx.Tables().City(self.cityLevel);
  const bool defended = victim.shields > 0;
  Battle battle = NewBattle(ctx, self, victim.uid, defended ? "Defended" : "Attack", multiply);
  // A shield takes the whole hit: one is used up and the house keeps its level. Otherwise the
  // house drops one level; land points into victim, so saving victim below stores that too.
  if (defended) {
    victim.shields -= 1;
    battle.earn = row ? row->defended : 0;
  } else {
    land->level -= 1;
    battle.earn = row ? row->attackSuccess : 0;
  }
  // The record keeps the reward before the multiplier. An earn of 500 at a multiplier of 3 pays
  // 1500 coins, while battle.earn stays 500.
  self.coins = SaturatingMath::Add(self.coins, SaturatingMath::Multiply(battle.earn, multiply));
  ctx.Players().Save(self);
  ctx.Players().AddCounter(self.uid, kAttackCounter, 1);
  battles.Add(battle);
  if (!madeUp) {
    ctx.Players().Save(victim);
    if (!victim.isNpc) {
      ctx.Push(victim.uid, defended ? "Attack blocked" : "Your city was attacked",
               self.name + (defended ? " attacked you, but your shield held."
                                     : " damaged a house in your city."));
    }
  }
  return {{"battle", battle.ToSchema()},
          {"attackerPlayer", ctx.Schema(self)},
          {"victimPlayer", ctx.Schema(victim)}};
}

Json BattleRoutes::Raid(GameContext& ctx) {
  Player self = ctx.Self();
  const int multiply = TakePendingAction(self, "Raid");
  std::vector<Player> victims;
  for (auto& p : ctx.Players().All()) {
    if (p.uid == self.uid)
      continue;
    ComputerPlayers::Restock(ctx, p);
    if (p.coins > 0 && p.cityLevel >= 1)
      victims.push_back(std::move(p));
  }
  // A pinned target is the victim while it has coins to lose, so a test knows whom it digs.
  const std::string pinned = BattleStore(ctx.Db()).PinnedFirstTarget(self.uid);
  const auto pinnedVictim = std::find_if(victims.begin(), victims.end(),
                                         [&pinned](const Player& p) { return p.uid == pinned; });
  // Tested first in the choice below, so the end iterator of an empty list is never dereferenced.
  // A pin that matches no victim falls back to a random one.
  const bool madeUp = victims.empty();
  Player victim = madeUp ? MadeUpTarget(ctx)
                  : pinnedVictim != victims.end()
                      ? *pinnedVictim
                      : victims[static_cast<size_t>(
                            ctx.Random().Between(0, static_cast<int64_t>(victims.size()) - 1))];

  // Each dig takes a share of the victim's purse; the multiplier scales what the three digs move.
  const Json& raid = ctx.Config()["raid"];
  const int64_t digCap = DigCap(raid, victim.coins, multiply);
  const std::vector<int64_t> weights = {raid.value("emptyDigWeight", int64_t{1}),
                                        raid.value("fullDigWeight", int64_t{5})};
  std::array<int64_t, 3> digs{};
  // Index 1 is the full dig, so with the default weights five digs in six find coins, each between
  // half the cap and the cap. With a cap of 14 that is 7 to 14; a cap of 0 makes all three digs
  // empty.
  for (auto& dig : digs)
    dig = ctx.Random().Weighted(weights) == 1 ? ctx.Random().Between(digCap / 2, digCap) : 0;
  Battle battle = NewBattle(ctx, self, victim.uid, "Raid", multiply);
  battle.first = digs[0];
  battle.second = digs[1];
  battle.third = digs[2];
  // Bounded by DigCap: the sum is at most the victim's coins, so nothing here overflows.
  battle.total = (digs[0] + digs[1] + digs[2]) * multiply;
  // The victim loses the multiplied total, the same amount that is credited to the attacker below.
  victim.coins -= battle.total;
  self.coins = SaturatingMath::Add(self.coins, battle.total);
  ctx.Players().Save(self);
  ctx.Players().AddCounter(self.uid, kRaidCounter, 1);
  BattleStore(ctx.Db()).Add(battle);
  if (!madeUp) {
    ctx.Players().Save(victim);
    // A raid that found nothing sends no message, and computer players get none at all.
    if (!victim.isNpc && battle.total > 0) {
      ctx.Push(victim.uid, "Your city was raided",
               self.name + " dug up " + std::to_string(battle.total) + " coins.");
    }
  }
  return {{"battle", battle.ToSchema()},
          {"attackerPlayer", ctx.Schema(self)},
          {"victimPlayer", ctx.Schema(victim)}};
}

Json BattleRoutes::Reports(GameContext& ctx, const RequestView& r) {
  const Player self = ctx.Self();
  const int64_t offset = r.QueryInt("offset", 0);
  const int64_t limit = r.QueryInt("limit", 10);
  const int64_t after = r.QueryInt("after", 0);
  // Refuses bad paging values instead of adjusting them: a limit of 50 is accepted, 0 and 51 are
  // not.
  if (offset < 0 || limit < 1 || limit > 50)
    throw ApiError(400, "offset or limit out of range");
  Json records = Json::array();
  for (const auto& b : BattleStore(ctx.Db()).Page(self.uid, offset, limit, after))
    records.push_back(b.ToSchema());
  return {{"records", records}};
}

}  // namespace devserver::game
