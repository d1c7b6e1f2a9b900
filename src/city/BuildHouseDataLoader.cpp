/*
 * Fills the house list of one city: the old list is emptied, the index text is parsed and checked,
 * and the table rows with the matching city id become entries in the order the table returns them.
 */
#include "src/city/BuildHouseDataLoader.h"

#include <limits>
#include <utility>

#include "platform/csv/FieldText.h"
#include "platform/engine/Log.h"
#include "src/framework/DataTableModule.h"

namespace game {

BuildHouseDataLoader::BuildHouseDataLoader(std::string cityIndex)
    : CityIndex(std::move(cityIndex)) {}

void BuildHouseDataLoader::Load() {
  const DataTableModule* tables = DataTableModule::Active();
  Load(tables ? tables->GetDataTable<City_building>() : nullptr);
}

void BuildHouseDataLoader::Load(const IDataTable<City_building>* table) {
  BuildHouseDataList.clear();
  const auto index = csv::FieldText::ParseInt32(CityIndex);
  // The largest value is refused because the + 1 below would overflow.
  if (!index || *index < 0 || *index == std::numeric_limits<int32_t>::max()) {
    engine::Log::Warning("[BuildHouseDataLoader] city index \"" + CityIndex +
                         "\" is no city: no houses");
    return;
  }
  if (table == nullptr) {
    engine::Log::Warning("[BuildHouseDataLoader] no city_building table: no houses");
    return;
  }
  // City ids in the table are one above the index: "0" reads the rows of city 1.
  const int32_t cityId = *index + 1;
  const auto rows =
      table->GetDataRows([cityId](const City_building& row) { return row.CityId() == cityId; });
  for (const auto& row : rows.value_or(std::vector<IDataTable<City_building>::Row>{})) {
    // Price n is for the step from level n to n + 1, so the build cost comes first.
    BuildHouseDataList.emplace_back(row->BuildingId(), row->AreaId(),
                                    std::array<int32_t, 4>{row->BuildCost(), row->Level2Cost(),
                                                           row->Level3Cost(), row->Level4Cost()});
  }
}

}  // namespace game
