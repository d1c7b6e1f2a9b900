/*
 * Walks a table's text record by record, skips the leading header records and passes the trimmed
 * raw text of the others to the table.
 */
#include "src/framework/CsvDataRetriever.h"

#include <string>

#include "platform/csv/FieldText.h"
#include "platform/csv/RecordCutter.h"
#include "platform/engine/Log.h"
#include "src/framework/DataTableBase.h"

namespace game {

bool CsvDataRetriever::ParseData(DataTableBase& table, std::string_view dataContent) const {
  csv::RecordCutter cutter(dataContent);
  csv::Record record;
  int headers = 0;
  while (true) {
    const auto status = cutter.Next(record);
    if (status == csv::RecordCutter::Status::End)
      return true;
    if (status == csv::RecordCutter::Status::Error) {
      engine::Log::Warning("[DataTable] " + table.TableName() + ": " + cutter.ErrorMessage());
      return false;
    }
    // Headers are counted before the blank test, so a blank record among the first three would use
    // up a header place.
    if (headers < kHeaderRecords) {
      ++headers;
      continue;
    }
    const std::string_view text = csv::FieldText::TrimBlanks(record.raw);
    if (!text.empty())
      table.AddDataRow(std::string(text));
  }
}

}  // namespace game
