/*
 * Fills a row from four columns in the order id, key, English, Japanese, and changes nothing
 * unless all four parse.
 */
#include "src/framework/Image_key.h"

namespace game {

bool Image_key::ParseDataRow(const std::string& dataRowString) {
  const Fields fields(dataRowString);
  const auto id = fields.Int(0);
  const auto imageKey = fields.Text(1);
  const auto en = fields.Text(2);
  const auto jp = fields.Text(3);
  if (!id || !imageKey || !en || !jp)
    return false;
  SetId(*id);
  m_imageKey = *imageKey;
  m_en = *en;
  m_jp = *jp;
  return true;
}

}  // namespace game
