/*
 * Creates computer-made players with random names, portraits and partly worn cities, and refills
 * those that can no longer serve as targets. Seed saves new players and returns their uids;
 * Restock later repairs one in place and saves it if something changed. Both build houses through
 * BuiltCity and take the coin amount from the same config entry.
 */
#include "devserver/game/ComputerPlayers.h"

#include <array>

namespace devserver::game {

namespace {

constexpr std::array<const char*, 12> kNames = {"Ava", "Bram", "Cora", "Dax",  "Elin", "Fenna",
                                                "Gus", "Hana", "Ivo",  "Juno", "Kai",  "Lumi"};

std::vector<Land> BuiltCity(GameContext& ctx, int cityLevel, bool allComplete) {
  std::vector<Land> lands;
  const auto houses = ctx.Tables().Houses(cityLevel);
  for (size_t i = 0; i < houses.size(); ++i) {
    // Every land is marked completed even at level 2 or 3, so it looks like a damaged finished
    // house and passes the Attackable test at once.
    const int level = allComplete ? 4 : static_cast<int>(ctx.Random().Between(2, 4));
    lands.push_back(Land{static_cast<int>(i), houses[i].buildingId, level, true});
  }
  return lands;
}

}  // namespace

std::vector<std::string> ComputerPlayers::Seed(GameContext& ctx, int count, int cityLevel) {
  std::vector<std::string> uids;
  const int highest = ctx.Tables().HighestCityLevel();
  const auto& portraits = ctx.Tables().Portraits();
  for (int i = 0; i < count; ++i) {
    Player p;
    p.uid = "npc-" + ctx.Random().Hex(6);
    p.name = std::string(kNames[static_cast<size_t>(ctx.Random().Between(0, kNames.size() - 1))]) +
             std::to_string(ctx.Random().Between(10, 99));
    p.icon = portraits[static_cast<size_t>(
        ctx.Random().Between(0, static_cast<int64_t>(portraits.size()) - 1))];
    p.coins = ctx.Config()["computerPlayers"].value("coins", int64_t{400000});
    p.energy = 50;
    p.energyTimeMs = ctx.NowMs();
    p.shields = ctx.Random().Between(0, 1);
    // A requested level outside 1 to the highest city, such as 0, means a random city for each
    // player.
    p.cityLevel = cityLevel >= 1 && cityLevel <= highest
                      ? cityLevel
                      : static_cast<int>(ctx.Random().Between(1, highest));
    p.lands = BuiltCity(ctx, p.cityLevel, false);
    p.isNpc = true;
    p.createdAtMs = ctx.NowMs();
    ctx.Players().Save(p);
    uids.push_back(p.uid);
  }
  return uids;
}

void ComputerPlayers::Restock(GameContext& ctx, Player& p) {
  if (!p.isNpc)
    return;
  bool changed = false;
  // Past the last city there is no house table to rebuild from, so such a player keeps its lands.
  if (!ctx.City().Attackable(p) && !ctx.City().AllCitiesFinished(p)) {
    p.lands = BuiltCity(ctx, p.cityLevel, true);
    changed = true;
  }
  const int64_t minimum = ctx.Config()["raid"].value("victimMinCoins", int64_t{50000});
  // The minimum is just the trigger; the refill goes up to the seeding amount. With the defaults,
  // 49999 coins become 400000, while 50000 stay as they are.
  if (p.coins < minimum) {
    p.coins = ctx.Config()["computerPlayers"].value("coins", int64_t{400000});
    changed = true;
  }
  if (changed)
    ctx.Players().Save(p);
}

}  // namespace devserver::game
