/*
 * Checks the two city tables against each other and against the server's number of cities.
 * `CheckTables` groups the house rows by level and walks the levels upwards, while
 * `CheckCityLevels` looks only at the upper end. Both collect their findings through `Breach`, and
 * an empty result means that no rule was broken. The overloads taking the module just fetch the
 * two tables.
 */
#include "src/city/CityTablesCheck.h"

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <utility>

#include "platform/engine/Log.h"
#include "src/framework/DataTableModule.h"

namespace game {

namespace {

using std::to_string;

// Logged before the move, which leaves `text` unspecified.
void Breach(std::vector<std::string>& breaches, std::string text) {
  engine::Log::Warning("[CityTables] " + text);
  breaches.push_back(std::move(text));
}

// The house rows of each city level, in file order.
std::map<int32_t, std::vector<std::shared_ptr<const City_building>>> HousesByCity(
    const IDataTable<City_building>& buildings) {
  // The map sorts by level, which the gap search in `CheckTables` relies on; `push_back` keeps the
  // row order that stands for the land order.
  std::map<int32_t, std::vector<std::shared_ptr<const City_building>>> byCity;
  for (const auto& row : buildings.GetAllRows())
    byCity[row->CityId()].push_back(row);
  return byCity;
}

}  // namespace

std::vector<std::string> CityTablesCheck::CheckTables(const IDataTable<City_building>* buildings,
                                                      const IDataTable<City_table>* cities) {
  std::vector<std::string> breaches;
  if (buildings == nullptr || buildings->Count() == 0) {
    Breach(breaches, "city_building has no houses: every city is empty");
    return breaches;
  }
  const auto byCity = HousesByCity(*buildings);
  int32_t expectedLevel = 1;
  for (const auto& [level, rows] : byCity) {
    // Levels below 1 sort first and are skipped before `expectedLevel` changes, so they cause no
    // false gaps.
    if (level < 1) {
      Breach(breaches, "city_building row " + to_string(rows.front()->Id()) + " has city level " +
                           to_string(level) + ", below 1");
      continue;
    }
    // Names each level missing before this one. With levels 1, 2 and 4, the walk reaches 4
    // expecting 3, reports 3, then expects 5.
    for (; expectedLevel < level; ++expectedLevel)
      Breach(breaches, "city level " + to_string(expectedLevel) + " has no houses");
    expectedLevel = level + 1;
    if (static_cast<int32_t>(rows.size()) != kLandsPerCity)
      Breach(breaches, "city level " + to_string(level) + " has " + to_string(rows.size()) +
                           " houses, not " + to_string(kLandsPerCity));
    // The position within the city is the land index, so land 0 must hold type 1 and land 4 type
    // 5. Two swapped rows give two breaches.
    for (size_t land = 0; land < rows.size(); ++land) {
      const int32_t wanted = static_cast<int32_t>(land) + 1;
      if (rows[land]->BuildingId() != wanted)
        Breach(breaches, "city level " + to_string(level) + " land " + to_string(land) + " (row " +
                             to_string(rows[land]->Id()) + ") holds house type " +
                             to_string(rows[land]->BuildingId()) + ", not " + to_string(wanted));
    }
    if (cities == nullptr || !cities->HasDataRow(level))
      Breach(breaches, "city level " + to_string(level) + " has no city_table row");
  }
  return breaches;
}

std::vector<std::string> CityTablesCheck::CheckTables(const DataTableModule& tables) {
  return CheckTables(tables.GetDataTable<City_building>(), tables.GetDataTable<City_table>());
}

std::vector<std::string> CityTablesCheck::CheckCityLevels(
    const IDataTable<City_building>* buildings, const IDataTable<City_table>* cities,
    int32_t highestCityLevel) {
  std::vector<std::string> breaches;
  if (highestCityLevel < 1) {
    Breach(breaches, "the server names " + to_string(highestCityLevel) + " cities");
    return breaches;
  }
  // Stays 0 without house rows, so any accepted city count then exceeds it.
  int32_t lastLevel = 0;
  if (buildings != nullptr) {
    for (const auto& row : buildings->GetAllRows())
      lastLevel = std::max(lastLevel, row->CityId());
  }
  if (highestCityLevel > lastLevel)
    Breach(breaches, "the server names " + to_string(highestCityLevel) +
                         " cities; city_building has houses up to city level " +
                         to_string(lastLevel));
  // The limit is tested first because adding 1 to the largest int32 would overflow. With 20
  // cities, row 21 must exist.
  const bool lastRowKnown = highestCityLevel < std::numeric_limits<int32_t>::max() &&
                            cities != nullptr && cities->HasDataRow(highestCityLevel + 1);
  if (!lastRowKnown)
    Breach(breaches, "city_table has no row " + to_string(int64_t{highestCityLevel} + 1) +
                         ": once every city is finished a coin result pays nothing");
  return breaches;
}

std::vector<std::string> CityTablesCheck::CheckCityLevels(const DataTableModule& tables,
                                                          int32_t highestCityLevel) {
  return CheckCityLevels(tables.GetDataTable<City_building>(), tables.GetDataTable<City_table>(),
                         highestCityLevel);
}

}  // namespace game
