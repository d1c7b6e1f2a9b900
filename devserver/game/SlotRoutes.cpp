/*
 * Serves the two moves that advance a player's own game: a spin trades energy for a slot result,
 * and a build step trades coins for a level on one land. Both refuse a bad request before they
 * change anything, work on one loaded player, save it once and raise counters afterwards. A spin
 * can also leave an attack or raid pending on the player, stored with its multiplier.
 */
#include "devserver/game/SlotRoutes.h"

#include <algorithm>

#include "devserver/game/ApiError.h"
#include "devserver/game/BattleStore.h"
#include "devserver/game/EventStore.h"
#include "devserver/game/ForcedSpinStore.h"
#include "devserver/game/SaturatingMath.h"
#include "devserver/game/SlotRules.h"

namespace devserver::game {

namespace {

// Counter ids for AddCounter, raised by one per spin, per build step and per city that a step
// finishes.
constexpr int kSpinCounter = 101;
constexpr int kBuildCounter = 104;
constexpr int kCityCounter = 105;

}  // namespace

std::optional<Json> SlotRoutes::Handle(GameContext& ctx, const RequestView& r) {
  if (r.Is("POST", {"spin"}))
    return Spin(ctx, r);
  if (r.Is("POST", {"build"}))
    return Build(ctx, r);
  return std::nullopt;
}

// The multiplier scales both price and winnings: at 3 a spin costs 3 energy, a coin result pays
// three times its table amount, and an Energy result adds 30 where the config has no "win" and the
// default 10 applies.
Json SlotRoutes::Spin(GameContext& ctx, const RequestView& r) {
  const Json body = r.Body();
  const int64_t multiply = RequestView::IntMember(body, "multiplySpin");
  if (multiply < 1 || multiply > ctx.Config()["maxMultiplySpin"].get<int64_t>()) {
    throw ApiError(400, "multiplySpin out of range");
  }
  Player self = ctx.Self();
  if (self.energy < multiply)
    throw ApiError(400, "not enough energy");
  ctx.Energy().Spend(self, multiply, ctx.NowMs());

  const SlotRules slot(ctx.Config(), ctx.Tables());
  // A result stored for this player replaces the random draw; the stored number is cast directly,
  // so it has to be a value of the Result enum.
  const std::optional<int> forced = ForcedSpinStore(ctx.Db()).Take(self.uid);
  const SlotRules::Result result =
      forced ? static_cast<SlotRules::Result>(*forced) : slot.Draw(ctx.Random());
  // CoinPayout gives 0 for results that pay no coins, so this runs for every result without a
  // branch.
  const int64_t coins = SaturatingMath::Multiply(slot.CoinPayout(result, self.cityLevel), multiply);
  self.coins = SaturatingMath::Add(self.coins, coins);
  // A new spin forfeits the attack or raid the previous one owed, and with it the targets offered.
  self.pendingAction.clear();
  BattleStore(ctx.Db()).ClearOffer(self.uid);
  // Kept for every result, not only for Attack and Raid, so it always belongs to the latest spin.
  self.pendingMultiply = static_cast<int>(multiply);
  switch (result) {
    case SlotRules::Energy:
      self.energy = SaturatingMath::Add(
          self.energy,
          SaturatingMath::Multiply(ctx.Config()["energy"].value("win", int64_t{10}), multiply));
      break;
    case SlotRules::Defense:
      // Shields beyond the maximum are lost: with 2 held, a multiplier of 3 and a maximum of 4,
      // the player ends with 4.
      self.shields = std::min(self.shields + multiply, ctx.Config()["maxShields"].get<int64_t>());
      break;
    case SlotRules::Attack:
      self.pendingAction = "Attack";
      break;
    case SlotRules::Raid:
      self.pendingAction = "Raid";
      break;
    default:
      // Coin results were paid before the switch, and None pays nothing.
      break;
  }
  ctx.Players().Save(self);
  ctx.Players().AddCounter(self.uid, kSpinCounter, 1);
  EventStore(ctx.Db()).CountSlotSpin(self.uid, ctx.NowMs());
  Json spinResult = {{"spinId", static_cast<int>(result)}, {"CoinAmmount", coins}};
  return {{"spinResult", spinResult}, {"player", ctx.Schema(self)}};
}

// Checks that the land exists in the current city and that client and server agree on its level,
// then charges one step and applies it. A land without a stored entry counts as level 0.
Json SlotRoutes::Build(GameContext& ctx, const RequestView& r) {
  const Json body = r.Body();
  const int64_t landId = RequestView::IntMember(body, "landId");
  const int64_t level = RequestView::IntMember(body, "level");
  // Stands for a request without a buildingId and is passed on to ApplyStep as it is.
  int64_t buildingId = -1;
  if (body.contains("buildingId"))
    buildingId = RequestView::IntMember(body, "buildingId");
  Player self = ctx.Self();
  if (ctx.City().AllCitiesFinished(self))
    throw ApiError(400, "every city is finished");
  if (landId < 0 || landId >= ctx.City().LandCount(self.cityLevel))
    throw ApiError(400, "no such land");
  const Land* land = self.FindLand(static_cast<int>(landId));
  // The level the client builds from must be the stored one, or it would pay for another step.
  if ((land ? land->level : 0) != level)
    throw ApiError(400, "the land is not at that level");
  // The price is read before ApplyStep changes the player, so it is the price of the step being
  // bought.
  const int64_t price = ctx.City().StepPrice(self, static_cast<int>(landId));
  if (self.coins < price)
    throw ApiError(400, "not enough coins");
  self.coins -= price;
  const bool cityDone =
      ctx.City().ApplyStep(self, static_cast<int>(landId), static_cast<int>(buildingId));
  ctx.Players().Save(self);
  ctx.Players().AddCounter(self.uid, kBuildCounter, 1);
  if (cityDone)
    ctx.Players().AddCounter(self.uid, kCityCounter, 1);
  return ctx.Schema(self);
}

}  // namespace devserver::game
