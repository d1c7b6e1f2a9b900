/*
 * Holds one store product; ParseDataRow fills the fields and the getters only read them, giving
 * empty strings and zeros until a line has parsed.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "src/framework/DataRowBase.h"

namespace game {

// A store product. Ids run from 1 without gaps; 13 is the starter pack.
class IAP_product : public DataRowBase {
 public:
  static constexpr std::string_view kTypeName = "IAP_product";

  bool ParseDataRow(const std::string& dataRowString) override;
  // Returns a reference into the row, so a caller that outlives the row must copy it.
  const std::string& IAPProductKey() const { return m_iapProductKey; }
  int32_t LimitCount() const { return m_limitCount; }
  int32_t PromoteTime() const { return m_promoteTime; }
  int64_t PromoteDuration() const { return m_promoteDuration; }
  const std::string& ProductIcon() const { return m_productIcon; }

 protected:
  std::string m_iapProductKey;
  int32_t m_limitCount = 0;
  int32_t m_promoteTime = 0;
  int64_t m_promoteDuration = 0;
  std::string m_productIcon;
};

}  // namespace game
