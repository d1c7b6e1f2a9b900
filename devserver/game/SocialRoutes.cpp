/*
 * Serves the friend lists, invitations, leaderboards, recommendations and name search. Handle
 * picks the route and reads friendships and invitations through a SocialStore, while player data
 * comes from the context, so most replies join uids from one with players from the other. An
 * invitation becomes a friendship either when the invited player confirms it or when that player
 * sends an invitation back. The leaderboards share one ranking routine and differ only in the
 * players they pass to it.
 */
#include "devserver/game/SocialRoutes.h"

#include <algorithm>
#include <limits>
#include <set>

#include "devserver/game/ApiError.h"
#include "devserver/game/SocialStore.h"

namespace devserver::game {

namespace {

// Limits the rows sent, not the rank reported for the player.
constexpr size_t kRankingLimit = 50;
constexpr int kRecommendLimit = 10;
constexpr size_t kSearchLimit = 20;

}  // namespace

std::optional<Json> SocialRoutes::Handle(GameContext& ctx, const RequestView& r) {
  SocialStore social(ctx.Db());
  if (r.Is("GET", {"friends"}))
    return Json{{"friends", PlayerList(ctx, social.Friends(ctx.Self().uid))}};
  if (r.Is("GET", {"invite", "friends"}))
    return PlayerList(ctx, social.ReceivedFrom(ctx.Self().uid));
  if (r.Is("GET", {"my_invite", "friends"}))
    return PlayerList(ctx, social.SentTo(ctx.Self().uid));
  if (r.Is("POST", {"invite", "friend"}))
    return Invite(ctx, r);
  if (r.Is("POST", {"confirm", "friend"}))
    return Confirm(ctx, r);
  if (r.Is("GET", {"player", "leaderboards"})) {
    ctx.Self();
    return Ranking(ctx, ctx.Players().All());
  }
  if (r.Is("GET", {"friends", "leaderboards"})) {
    // The player goes in first, and the ranking sort is stable, so they stand ahead of friends
    // with equally many stars.
    std::vector<Player> players = {ctx.Self()};
    for (const auto& uid : social.Friends(ctx.Uid())) {
      if (auto p = ctx.Players().Find(uid))
        players.push_back(*p);
    }
    return Ranking(ctx, players);
  }
  if (r.Is("GET", {"friends", "recommand"}))
    return Recommend(ctx);
  if (r.Is("GET", {"search", "friends"}))
    return Search(ctx, r);
  return std::nullopt;
}

// Keeps the order of the uids and skips those without a stored player, so the list can be shorter
// than the input.
Json SocialRoutes::PlayerList(GameContext& ctx, const std::vector<std::string>& uids) {
  Json list = Json::array();
  for (const auto& uid : uids) {
    if (auto p = ctx.Players().Find(uid))
      list.push_back(ctx.Schema(*p));
  }
  return list;
}

// Sorts by stars, highest first. A rank is the position in the list, so two players with equal
// stars still get different ranks, in the order they came in.
Json SocialRoutes::Ranking(GameContext& ctx, std::vector<Player> players) {
  std::vector<std::pair<int, Player>> ranked;
  // Stars is computed before emplace_back moves the player out, and only once per player rather
  // than in every comparison.
  for (auto& p : players)
    ranked.emplace_back(ctx.City().Stars(p), std::move(p));
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  Json rows = Json::array();
  // Stays 0 when the player is not in the list.
  int mine = 0;
  // Runs past the row limit to find the player's own rank: someone in place 73 gets 50 rows and a
  // ranking of 73.
  for (size_t i = 0; i < ranked.size(); ++i) {
    if (ranked[i].second.uid == ctx.Uid())
      mine = static_cast<int>(i) + 1;
    if (i < kRankingLimit)
      rows.push_back(
          {{"player", ctx.Schema(ranked[i].second)}, {"ranking", static_cast<int>(i) + 1}});
  }
  return {{"ranking", mine}, {"leaderboards", rows}};
}

// Ends in one of three ways: nothing changes for players who are friends already, a waiting
// invitation from the other side becomes a friendship, and otherwise an invitation is stored and
// the other player is notified.
Json SocialRoutes::Invite(GameContext& ctx, const RequestView& r) {
  const Json body = r.Body();
  const std::string other = RequestView::TextMember(body, "uid");
  const Player self = ctx.Self();
  if (other == self.uid)
    throw ApiError(400, "a player cannot invite themselves");
  const Player target = ctx.Other(other);
  if (target.isNpc)
    throw ApiError(400, "computer players take no invitations");
  SocialStore social(ctx.Db());
  if (social.AreFriends(self.uid, other))
    return Json::object();
  // Two players who invited each other are friends at once.
  if (social.HasInvitation(other, self.uid)) {
    social.AddFriends(self.uid, other);
  } else {
    social.AddInvitation(self.uid, other, ctx.NowMs());
    ctx.Push(other, "New friend request", self.name + " wants to be your friend.");
  }
  return Json::object();
}

// Needs an open invitation from the other player to this one; the opposite direction does not
// count. Accepting has no removal of its own because AddFriends clears the invitations between the
// two.
Json SocialRoutes::Confirm(GameContext& ctx, const RequestView& r) {
  const Json body = r.Body();
  const std::string other = RequestView::TextMember(body, "uid");
  const bool reject = RequestView::BoolMember(body, "reject");
  const Player self = ctx.Self();
  SocialStore social(ctx.Db());
  if (!social.HasInvitation(other, self.uid))
    throw ApiError(404, "no invitation from that player");
  if (reject) {
    social.RemoveInvitation(other, self.uid);
  } else {
    social.AddFriends(self.uid, other);
  }
  return Json::object();
}

// Offers up to ten random real players, leaving out the player, their friends and anyone with an
// open invitation in either direction.
Json SocialRoutes::Recommend(GameContext& ctx) {
  const Player self = ctx.Self();
  SocialStore social(ctx.Db());
  std::set<std::string> excluded = {self.uid};
  for (const auto& uid : social.Friends(self.uid))
    excluded.insert(uid);
  for (const auto& uid : social.ReceivedFrom(self.uid))
    excluded.insert(uid);
  for (const auto& uid : social.SentTo(self.uid))
    excluded.insert(uid);
  std::vector<Player> pool;
  for (auto& p : ctx.Players().All()) {
    if (!p.isNpc && !excluded.count(p.uid))
      pool.push_back(std::move(p));
  }
  // Shuffles from the back, swapping each slot with a random one at or before it: with 3 players,
  // slot 2 swaps with one of 0 to 2, then slot 1 with 0 or 1. Taking the first entries afterwards
  // gives a random choice without repeats.
  for (size_t i = pool.size(); i > 1; --i) {
    std::swap(pool[i - 1],
              pool[static_cast<size_t>(ctx.Random().Between(0, static_cast<int64_t>(i) - 1))]);
  }
  Json friends = Json::array();
  for (size_t i = 0; i < pool.size() && i < kRecommendLimit; ++i)
    friends.push_back({{"player", ctx.Schema(pool[i])}});
  return {{"friends", friends}};
}

// A missing or empty name gives an empty list, without querying the players.
Json SocialRoutes::Search(GameContext& ctx, const RequestView& r) {
  const Player self = ctx.Self();
  const std::string name = r.Query("name").value_or("");
  Json list = Json::array();
  if (name.empty())
    return list;
  // Computer players are left out before the limit, so they never crowd out real hits.
  for (const auto& p : ctx.Players().ByName(name, self.uid, std::numeric_limits<int>::max())) {
    if (list.size() >= kSearchLimit)
      break;
    if (!p.isNpc)
      list.push_back(ctx.Schema(p));
  }
  return list;
}

}  // namespace devserver::game
