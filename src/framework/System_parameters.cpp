/*
 * Reads an id and one number from a row; unless both parse, the object keeps its old values.
 */
#include "src/framework/System_parameters.h"

namespace game {

bool System_parameters::ParseDataRow(const std::string& dataRowString) {
  const Fields fields(dataRowString);
  const auto id = fields.Int(0);
  const auto parameter = fields.Int(1);
  if (!id || !parameter)
    return false;
  SetId(*id);
  m_parameter = *parameter;
  return true;
}

}  // namespace game
