#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "src/framework/DataRowBase.h"

namespace game {

// One house of a city: rows of a city come in land order, land i has BuildingId i + 1.
class City_building : public DataRowBase {
 public:
  static constexpr std::string_view kTypeName = "City_building";

  bool ParseDataRow(const std::string& dataRowString) override;
  int32_t CityId() const { return m_cityId; }
  int32_t BuildingId() const { return m_buildingId; }
  int32_t AreaId() const { return m_areaId; }
  int32_t BuildCost() const { return m_buildCost; }
  int32_t Level2Cost() const { return m_level2Cost; }
  int32_t Level3Cost() const { return m_level3Cost; }
  int32_t Level4Cost() const { return m_level4Cost; }

 protected:
  int32_t m_cityId = 0;
  int32_t m_buildingId = 0;
  int32_t m_areaId = 0;
  int32_t m_buildCost = 0;
  int32_t m_level2Cost = 0;
  int32_t m_level3Cost = 0;
  int32_t m_level4Cost = 0;
};

}  // namespace game
