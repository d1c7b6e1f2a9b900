#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "src/framework/DataRowBase.h"

namespace game {

// A row kind that no table file uses.
class Slot_result : public DataRowBase {
 public:
  static constexpr std::string_view kTypeName = "Slot_result";

  bool ParseDataRow(const std::string& dataRowString) override;
  const std::string& Type() const { return m_type; }
  int32_t Weight() const { return m_weight; }

 protected:
  std::string m_type;
  int32_t m_weight = 0;
};

}  // namespace game
