/*
 * Parses one house row from eight integer columns, read by position. The members are written only
 * after every column has parsed, so a rejected row leaves the object as it was.
 */
#include "src/city/City_building.h"

namespace game {

bool City_building::ParseDataRow(const std::string& dataRowString) {
  const Fields fields(dataRowString);
  const auto id = fields.Int(0);
  const auto cityId = fields.Int(1);
  const auto buildingId = fields.Int(2);
  const auto areaId = fields.Int(3);
  const auto buildCost = fields.Int(4);
  const auto level2Cost = fields.Int(5);
  const auto level3Cost = fields.Int(6);
  const auto level4Cost = fields.Int(7);
  // Tests that each value is present, not that it is nonzero; a cost of 0 passes.
  if (!id || !cityId || !buildingId || !areaId || !buildCost || !level2Cost || !level3Cost ||
      !level4Cost)
    return false;
  SetId(*id);
  m_cityId = *cityId;
  m_buildingId = *buildingId;
  m_areaId = *areaId;
  m_buildCost = *buildCost;
  m_level2Cost = *level2Cost;
  m_level3Cost = *level3Cost;
  m_level4Cost = *level4Cost;
  return true;
}

}  // namespace game
