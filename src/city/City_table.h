#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "src/framework/DataRowBase.h"

namespace game {

// One city level: its name and the slot's coin payouts. The table has one row more than there are
// cities, for the state after the last city.
class City_table : public DataRowBase {
 public:
  static constexpr std::string_view kTypeName = "City_table";

  bool ParseDataRow(const std::string& dataRowString) override;
  const std::string& CityName() const { return m_cityName; }
  int32_t Coin1Amount() const { return m_coin1Amount; }
  int32_t Coin2Amount() const { return m_coin2Amount; }
  int32_t Coin3Amount() const { return m_coin3Amount; }
  int32_t Bag1Amount() const { return m_bag1Amount; }
  int32_t Bag2Amount() const { return m_bag2Amount; }
  int32_t Bag3Amount() const { return m_bag3Amount; }
  int64_t AttackSuccssAmount() const { return m_attackSuccssAmount; }
  int64_t DefendedAmount() const { return m_defendedAmount; }

 protected:
  std::string m_cityName;
  int32_t m_coin1Amount = 0;
  int32_t m_coin2Amount = 0;
  int32_t m_coin3Amount = 0;
  int32_t m_bag1Amount = 0;
  int32_t m_bag2Amount = 0;
  int32_t m_bag3Amount = 0;
  int64_t m_attackSuccssAmount = 0;
  int64_t m_defendedAmount = 0;
};

}  // namespace game
