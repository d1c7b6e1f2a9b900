/*
 * Reads a portrait's id and icon name from one row, storing neither unless both can be read.
 */
#include "src/framework/Portraits.h"

namespace game {

bool Portraits::ParseDataRow(const std::string& dataRowString) {
  const Fields fields(dataRowString);
  const auto id = fields.Int(0);
  const auto iconName = fields.Text(1);
  if (!id || !iconName)
    return false;
  SetId(*id);
  m_iconName = *iconName;
  return true;
}

}  // namespace game
