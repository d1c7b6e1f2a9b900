/*
 * Reads the id, type and weight from fields 0 to 2 of a row and stores nothing unless all three
 * parse.
 */
#include "src/framework/Slot_result.h"

namespace game {

bool Slot_result::ParseDataRow(const std::string& dataRowString) {
  const Fields fields(dataRowString);
  const auto id = fields.Int(0);
  const auto type = fields.Text(1);
  const auto weight = fields.Int(2);
  if (!id || !type || !weight)
    return false;
  SetId(*id);
  m_type = *type;
  m_weight = *weight;
  return true;
}

}  // namespace game
