#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "src/city/City_building.h"
#include "src/city/City_table.h"
#include "src/framework/IDataTable.h"

namespace game {

class DataTableModule;

// What the cities need of their two tables, checked once they are loaded: five houses per
// city in land order (land i holds house type i + 1), a "city_table" row for every city, and
// one more row for players who finished the last city. Each breach is logged as a warning and
// returned; the tables stay as they are, and their readers guard every lookup.
class CityTablesCheck {
 public:
  // The rules the two tables carry by themselves.
  static std::vector<std::string> CheckTables(const IDataTable<City_building>* buildings,
                                              const IDataTable<City_table>* cities);
  static std::vector<std::string> CheckTables(const DataTableModule& tables);

  // The rules that need the server's number of cities: every one of them has houses, and the
  // row `highestCityLevel` + 1 exists.
  static std::vector<std::string> CheckCityLevels(const IDataTable<City_building>* buildings,
                                                  const IDataTable<City_table>* cities,
                                                  int32_t highestCityLevel);
  static std::vector<std::string> CheckCityLevels(const DataTableModule& tables,
                                                  int32_t highestCityLevel);

  static constexpr int32_t kLandsPerCity = 5;
};

}  // namespace game
