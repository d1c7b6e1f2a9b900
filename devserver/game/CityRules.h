#pragma once
#include <cstdint>

#include "devserver/game/GameTables.h"
#include "devserver/game/Player.h"

namespace devserver::game {

// Houses, prices, stars and city completion of the own city.
class CityRules {
 public:
  explicit CityRules(const GameTables& tables) : m_tables(tables) {}

  // One star per house level: every house of each finished city counts 4.
  int Stars(const Player& player) const;
  bool AllCitiesFinished(const Player& player) const {
    return player.cityLevel > m_tables.HighestCityLevel();
  }
  // Price of the next step on a land: build or upgrade at full price, a repair at half.
  int64_t StepPrice(const Player& player, int landId) const;
  // Applies one paid step (the caller checked the price); returns true when it completed the city.
  bool ApplyStep(Player& player, int landId, int buildingId) const;
  // At least one finished house above level 0 in a city from the first to the last.
  bool Attackable(const Player& player) const;
  int LandCount(int cityLevel) const { return static_cast<int>(m_tables.Houses(cityLevel).size()); }

 private:
  const GameTables& m_tables;
};

}  // namespace devserver::game
