/*
 * Turns one line of a data table into a product, reading six columns by position.
 */
#include "src/framework/IAP_product.h"

namespace game {

bool IAP_product::ParseDataRow(const std::string& dataRowString) {
  const Fields fields(dataRowString);
  const auto id = fields.Int(0);
  const auto iapProductKey = fields.Text(1);
  const auto limitCount = fields.Int(2);
  const auto promoteTime = fields.Int(3);
  const auto promoteDuration = fields.Long(4);
  const auto productIcon = fields.Text(5);
  // Every column is checked before the first assignment, so a bad line leaves the row with its
  // earlier values.
  if (!id || !iapProductKey || !limitCount || !promoteTime || !promoteDuration || !productIcon)
    return false;
  SetId(*id);
  m_iapProductKey = *iapProductKey;
  m_limitCount = *limitCount;
  m_promoteTime = *promoteTime;
  m_promoteDuration = *promoteDuration;
  m_productIcon = *productIcon;
  return true;
}

}  // namespace game
