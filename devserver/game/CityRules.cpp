/*
 * Computes stars, step prices and city progress from the house tables and a Player's cityLevel and
 * lands. A building step takes two calls in order: StepPrice validates the land and names the
 * price, then ApplyStep raises the level and may move the player to the next city. The rules
 * object stores nothing about players; changes go into the Player passed in.
 */
#include "devserver/game/CityRules.h"

#include <algorithm>

#include "devserver/game/ApiError.h"

namespace devserver::game {

int CityRules::Stars(const Player& player) const {
  int stars = 0;
  // Cities below the current one count as finished, capped at the last table level. At cityLevel 3
  // with 5 lands per city, levels 1 and 2 give 40 stars before the current lands are added.
  const int finishedUpTo = std::min(player.cityLevel - 1, m_tables.HighestCityLevel());
  for (int level = 1; level <= finishedUpTo; ++level)
    stars += 4 * LandCount(level);
  if (!AllCitiesFinished(player)) {
    for (const auto& land : player.lands)
      stars += land.level;
  }
  return stars;
}

int64_t CityRules::StepPrice(const Player& player, int landId) const {
  const auto houses = m_tables.Houses(player.cityLevel);
  if (landId < 0 || landId >= static_cast<int>(houses.size()))
    throw ApiError(400, "no such land");
  const Land* land = player.FindLand(landId);
  const int level = land ? land->level : 0;
  if (level >= 4)
    throw ApiError(400, "house already complete");
  // The current level picks the price of the next step: price[0] pays for level 0 to 1, price[3]
  // for 3 to 4.
  const int64_t price = houses[static_cast<size_t>(landId)].price[static_cast<size_t>(level)];
  // A land that once reached level 4 keeps its completed flag when its level drops, which marks
  // the step as a repair. Half of 101 is cut to 50.
  if (land && land->completed)
    return static_cast<int64_t>(static_cast<float>(price) * 0.5f);
  return price;
}

bool CityRules::ApplyStep(Player& player, int landId, int buildingId) const {
  const auto houses = m_tables.Houses(player.cityLevel);
  Land* land = player.FindLand(landId);
  if (!land) {
    // The house type of a land is fixed by the table; a different type sent by the client is
    // ignored.
    (void)buildingId;
    // Indexes the table without a range check, so StepPrice must have accepted landId first.
    player.lands.push_back(Land{landId, houses[static_cast<size_t>(landId)].buildingId, 0, false});
    land = &player.lands.back();
  }
  land->level += 1;
  if (land->level >= 4)
    land->completed = true;
  // Lands get an entry at their first step, so the sizes must match as well; otherwise one
  // finished house could complete a city with untouched lands.
  const bool cityDone = static_cast<int>(player.lands.size()) == static_cast<int>(houses.size()) &&
                        std::all_of(player.lands.begin(), player.lands.end(),
                                    [](const Land& l) { return l.level >= 4; });
  if (!cityDone)
    return false;
  player.cityLevel += 1;
  player.lands.clear();
  return true;
}

bool CityRules::Attackable(const Player& player) const {
  // A city below the first names no city the client can show.
  if (player.cityLevel < 1 || AllCitiesFinished(player))
    return false;
  // A house still being built for the first time does not count, whatever its level.
  return std::any_of(player.lands.begin(), player.lands.end(),
                     [](const Land& l) { return l.completed && l.level > 0; });
}

}  // namespace devserver::game
