#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "src/framework/DataRowBase.h"

namespace game {

// A built-in portrait: its number and sprite address (ids run from 1 without gaps).
class Portraits : public DataRowBase {
 public:
  static constexpr std::string_view kTypeName = "Portraits";

  bool ParseDataRow(const std::string& dataRowString) override;
  const std::string& IconName() const { return m_iconName; }

 protected:
  std::string m_iconName;
};

}  // namespace game
