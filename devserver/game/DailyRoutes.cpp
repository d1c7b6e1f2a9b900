/*
 * Serves the daily log-in: showing the state, signing today and claiming milestone gifts. Each
 * request loads the player's DailyState through Current, which also restarts a finished cycle, and
 * then reads or changes it. Sign and TakeTarget validate first, save the state, then grant the
 * items and save the player. Rewards and milestone thresholds come from the "daily" part of the
 * config.
 */
#include "devserver/game/DailyRoutes.h"

#include <algorithm>

#include "devserver/game/ApiError.h"

namespace devserver::game {

namespace {

constexpr int64_t kDayMs = 86400000;

// Whole days since 1970 in UTC, so the day changes at midnight UTC. Sign stores this number and
// compares it for equality.
int64_t Today(const GameContext& ctx) {
  return ctx.NowMs() / kDayMs;
}

bool Taken(const DailyState& s, int64_t index) {
  // The comparison is by numeric value, so an index parsed from the database matches one pushed as
  // int64.
  return std::find(s.taken.begin(), s.taken.end(), Json(index)) != s.taken.end();
}

}  // namespace

std::optional<Json> DailyRoutes::Handle(GameContext& ctx, const RequestView& r) {
  if (r.Is("GET", {"daily", "bonus"}))
    return Info(ctx, Current(ctx, ctx.Self().uid));
  if (r.Is("POST", {"daily", "sign"}))
    return Sign(ctx);
  if (r.Is("POST", {"daily", "bonus", "take_target"}))
    return TakeTarget(ctx, r);
  return std::nullopt;
}

// The restart happens in the returned copy and reaches the database when a caller saves it. With 7
// configured days, a count of 7 signed today stays 7 for display and becomes 0 tomorrow.
DailyState DailyRoutes::Current(GameContext& ctx, const std::string& uid) {
  DailyState s = DailyStore(ctx.Db()).Get(uid);
  const auto days = static_cast<int64_t>(ctx.Config()["daily"]["days"].size());
  // A finished cycle starts again on the next day it can be signed.
  if (s.cycleCount >= days && s.lastSignDay != Today(ctx))
    s.cycleCount = 0;
  return s;
}

// After the last milestone is claimed, the reply shows them all as taken until the next sign
// starts a new round.
Json DailyRoutes::Info(GameContext& ctx, const DailyState& s) {
  const Json& daily = ctx.Config()["daily"];
  Json days = Json::array();
  for (const auto& d : daily["days"])
    days.push_back({{"icon", d.value("icon", "")}, {"exchangedItems", ctx.ItemsOf(d["items"])}});
  Json targets = Json::array();
  for (const auto& t : daily["targets"]) {
    targets.push_back({{"icon", t.value("icon", "")},
                       {"targetCount", t.value("targetCount", 0)},
                       {"exchangedItems", ctx.ItemsOf(t["items"])}});
  }
  return {{"dayBonus", days},
          {"targetBonus", targets},
          {"canSign", s.lastSignDay != Today(ctx)},
          {"lifeCycleSignCount", s.cycleCount},
          {"targetCount", s.targetCount},
          {"takeTargetIndexs", s.taken}};
}

Json DailyRoutes::Sign(GameContext& ctx) {
  Player self = ctx.Self();
  DailyState s = Current(ctx, self.uid);
  if (s.lastSignDay == Today(ctx))
    throw ApiError(400, "today is signed already");
  const Json& daily = ctx.Config()["daily"];
  if (daily["days"].empty())
    throw ApiError(400, "no daily rewards");
  // Once every milestone of a round is claimed, the count starts a new round.
  if (!daily["targets"].empty() && s.taken.size() >= daily["targets"].size()) {
    s.targetCount = 0;
    s.taken = Json::array();
  }
  // The index is in range here: today is unsigned, so Current has already reset a count that
  // reached the number of days.
  const Json& rewards = daily["days"][static_cast<size_t>(s.cycleCount)]["items"];
  s.cycleCount += 1;
  // This sign is the first of a new round if the count was just reset, giving 1.
  s.targetCount += 1;
  s.lastSignDay = Today(ctx);
  // Stored before the grant, so the day is already closed when items are handed out.
  DailyStore(ctx.Db()).Save(s);
  const ItemGrant grant = ctx.Grant(self, rewards);
  ctx.Players().Save(self);
  return {{"lifeCycleSignCount", s.cycleCount},
          {"exchangedItems", grant.exchangedItems},
          {"changeItems", grant.changeItems}};
}

Json DailyRoutes::TakeTarget(GameContext& ctx, const RequestView& r) {
  const int64_t index = RequestView::IntMember(r.Body(), "takeTargetIndex");
  Player self = ctx.Self();
  DailyState s = Current(ctx, self.uid);
  const Json& targets = ctx.Config()["daily"]["targets"];
  if (index < 0 || index >= static_cast<int64_t>(targets.size()))
    throw ApiError(400, "no such milestone");
  const Json& target = targets[static_cast<size_t>(index)];
  if (Taken(s, index))
    throw ApiError(400, "milestone already claimed");
  // Claiming does not use up the count, so milestones add up: a count of 10 unlocks those at 5 and
  // at 10, in either order.
  if (s.targetCount < target.value("targetCount", 0))
    throw ApiError(400, "milestone not reached");
  s.taken.push_back(index);
  DailyStore(ctx.Db()).Save(s);
  const ItemGrant grant = ctx.Grant(self, target["items"]);
  ctx.Players().Save(self);
  return {{"exchangedItems", grant.exchangedItems}, {"changeItems", grant.changeItems}};
}

}  // namespace devserver::game
