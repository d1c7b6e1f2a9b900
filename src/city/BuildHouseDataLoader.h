#pragma once

#include <string>
#include <vector>

#include "src/city/BuildHouseData.h"
#include "src/city/City_building.h"
#include "src/framework/IDataTable.h"

namespace game {

// Builds the house list of one city from the "city_building" rows of its level, in table
// order: entry i stands for land i.
class BuildHouseDataLoader {
 public:
  // `cityIndex`: the city's 0-based index as decimal text; nothing is read yet.
  explicit BuildHouseDataLoader(std::string cityIndex);

  std::string CityIndex;
  std::vector<BuildHouseData> BuildHouseDataList;

  // A fresh list from the loaded table; an index that is not a decimal number or a table that
  // is not loaded gives an empty list, logged.
  void Load();
  void Load(const IDataTable<City_building>* table);
};

}  // namespace game
