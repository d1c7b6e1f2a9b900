/*
 * Parses one city level from ten columns, read by position: the id, the name, six integer amounts
 * and two 64-bit ones. One unreadable column rejects the whole row before any member changes.
 */
#include "src/city/City_table.h"

namespace game {

bool City_table::ParseDataRow(const std::string& dataRowString) {
  const Fields fields(dataRowString);
  const auto id = fields.Int(0);
  const auto cityName = fields.Text(1);
  const auto coin1Amount = fields.Int(2);
  const auto coin2Amount = fields.Int(3);
  const auto coin3Amount = fields.Int(4);
  const auto bag1Amount = fields.Int(5);
  const auto bag2Amount = fields.Int(6);
  const auto bag3Amount = fields.Int(7);
  // The last two amounts are read as `Long` to match their int64 members; the six before them fit
  // int32.
  const auto attackSuccssAmount = fields.Long(8);
  const auto defendedAmount = fields.Long(9);
  if (!id || !cityName || !coin1Amount || !coin2Amount || !coin3Amount || !bag1Amount ||
      !bag2Amount || !bag3Amount || !attackSuccssAmount || !defendedAmount)
    return false;
  SetId(*id);
  m_cityName = *cityName;
  m_coin1Amount = *coin1Amount;
  m_coin2Amount = *coin2Amount;
  m_coin3Amount = *coin3Amount;
  m_bag1Amount = *bag1Amount;
  m_bag2Amount = *bag2Amount;
  m_bag3Amount = *bag3Amount;
  m_attackSuccssAmount = *attackSuccssAmount;
  m_defendedAmount = *defendedAmount;
  return true;
}

}  // namespace game
