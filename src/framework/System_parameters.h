#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "src/framework/DataRowBase.h"

namespace game {

// A row kind that no table file uses; the server sends the parameters.
class System_parameters : public DataRowBase {
 public:
  static constexpr std::string_view kTypeName = "System_parameters";

  bool ParseDataRow(const std::string& dataRowString) override;
  int32_t Parameter() const { return m_parameter; }

 protected:
  int32_t m_parameter = 0;
};

}  // namespace game
