/*
 * Fills a shop offer from one text row, reading seven fields by position, 0 to 6.
 */
#include "src/framework/Product_in_shop.h"

namespace game {

bool Product_in_shop::ParseDataRow(const std::string& dataRowString) {
  const Fields fields(dataRowString);
  const auto id = fields.Int(0);
  const auto fromCityId = fields.Int(1);
  const auto exitCityId = fields.Int(2);
  const auto productId = fields.Int(3);
  const auto coinAmount = fields.Long(4);
  const auto spinAmount = fields.Int(5);
  const auto shieldAmount = fields.Int(6);
  // Every field is checked before the first store, so a rejected row leaves the object as it was.
  // A zero amount passes, as only missing values are refused.
  if (!id || !fromCityId || !exitCityId || !productId || !coinAmount || !spinAmount ||
      !shieldAmount)
    return false;
  SetId(*id);
  m_fromCityId = *fromCityId;
  m_exitCityId = *exitCityId;
  m_productId = *productId;
  m_coinAmount = *coinAmount;
  m_spinAmount = *spinAmount;
  m_shieldAmount = *shieldAmount;
  return true;
}

}  // namespace game
