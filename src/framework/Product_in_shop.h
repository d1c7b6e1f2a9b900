/*
 * Holds one shop offer, filled by ParseDataRow and read through plain getters.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "src/framework/DataRowBase.h"

namespace game {

// A shop offer of a product for the city levels FromCityId <= level < ExitCityId.
class Product_in_shop : public DataRowBase {
 public:
  static constexpr std::string_view kTypeName = "Product_in_shop";

  bool ParseDataRow(const std::string& dataRowString) override;
  int32_t FromCityId() const { return m_fromCityId; }
  // The first level past the offer: with 3 and 6 it covers levels 3, 4 and 5.
  int32_t ExitCityId() const { return m_exitCityId; }
  int32_t ProductId() const { return m_productId; }
  int64_t CoinAmount() const { return m_coinAmount; }
  int32_t SpinAmount() const { return m_spinAmount; }
  int32_t ShieldAmount() const { return m_shieldAmount; }

 protected:
  // Until a row is parsed both bounds are zero, which makes an empty range that covers no level.
  int32_t m_fromCityId = 0;
  int32_t m_exitCityId = 0;
  int32_t m_productId = 0;
  int64_t m_coinAmount = 0;
  int32_t m_spinAmount = 0;
  int32_t m_shieldAmount = 0;
};

}  // namespace game
