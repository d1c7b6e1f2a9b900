#pragma once

#include <string_view>

namespace game {

class DataTableBase;

// Cuts a table's text into records and hands each data record's raw text to the table. One
// instance serves every table; it keeps no state.
class CsvDataRetriever {
 public:
  static constexpr int kHeaderRecords = 3;

  // False when the record reader refused the text; the rows added before that stay.
  bool ParseData(DataTableBase& table, std::string_view dataContent) const;
};

}  // namespace game
