// Feeds arbitrary text to the CSV record cutter and every table row, as a downloaded table
// would reach them. Each record's raw text must lie inside the input, and the cutter must end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/csv/FieldText.h"
#include "platform/csv/RecordCutter.h"
#include "src/city/City_building.h"
#include "src/city/City_table.h"
#include "src/framework/Ban_string.h"
#include "src/framework/IAP_product.h"
#include "src/framework/Image_key.h"
#include "src/framework/Portraits.h"
#include "src/framework/Product_in_shop.h"

namespace {

template <class Row>
void ParseRow(const std::string& raw) {
  Row row;
  if (row.ParseDataRow(raw) && row.ParseDataRow(raw) != true)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  csv::RecordCutter cutter(text);
  csv::Record record;
  size_t records = 0;
  while (cutter.Next(record) == csv::RecordCutter::Status::Record) {
    if (record.raw.empty() || record.raw.size() > size || ++records > size)
      std::abort();
    if (text.find(record.raw) == std::string_view::npos)
      std::abort();
    ParseRow<game::Ban_string>(record.raw);
    ParseRow<game::Image_key>(record.raw);
    ParseRow<game::Portraits>(record.raw);
    ParseRow<game::IAP_product>(record.raw);
    ParseRow<game::Product_in_shop>(record.raw);
    ParseRow<game::City_table>(record.raw);
    ParseRow<game::City_building>(record.raw);
  }
  for (auto field : csv::FieldText::SplitAtEveryComma(text)) {
    auto wide = csv::FieldText::ParseInt64(field);
    auto narrow = csv::FieldText::ParseInt32(field);
    if (narrow && (!wide || *wide != *narrow))
      std::abort();
  }
  return 0;
}
