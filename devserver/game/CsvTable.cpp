/*
 * Reads a table file into rows of text fields and converts single fields to integers. Read loads
 * the whole file, cuts it into records, drops the three header records and splits the rest at
 * commas. Fields stay text; callers use ParseInt where they need a number.
 */
#include "devserver/game/CsvTable.h"

#include <charconv>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace devserver::game {

namespace {

std::vector<std::string> SplitRecords(const std::string& text) {
  std::vector<std::string> records;
  std::string current;
  for (char c : text) {
    if (c == '\n') {
      if (!current.empty() && current.back() == '\r')
        current.pop_back();
      records.push_back(current);
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  // A last line without a newline still counts as a record.
  if (!current.empty())
    records.push_back(current);
  return records;
}

CsvTable::Row SplitFields(const std::string& record) {
  CsvTable::Row fields;
  size_t start = 0;
  while (true) {
    const size_t comma = record.find(',', start);
    // Empty fields are kept so columns do not shift: "a,,b," gives four fields, the second and
    // fourth empty.
    fields.push_back(
        record.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos)
      break;
    start = comma + 1;
  }
  return fields;
}

}  // namespace

std::vector<CsvTable::Row> CsvTable::Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    throw std::runtime_error("cannot read table " + path);
  std::stringstream buffer;
  buffer << in.rdbuf();
  std::vector<std::string> records = SplitRecords(buffer.str());
  std::vector<Row> rows;
  // Blank lines count toward the three header records, since they are skipped after this offset.
  for (size_t i = 3; i < records.size(); ++i) {
    if (records[i].empty())
      continue;
    rows.push_back(SplitFields(records[i]));
  }
  return rows;
}

std::optional<int64_t> CsvTable::ParseInt(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
    text.remove_suffix(1);
  // std::from_chars accepts a minus but no plus, so the plus is removed first.
  if (!text.empty() && text.front() == '+')
    text.remove_prefix(1);
  int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be consumed: "12.5" stops at the dot and yields no value, as do empty text
  // and numbers beyond int64.
  if (ec != std::errc() || end != text.data() + text.size() || text.empty())
    return std::nullopt;
  return value;
}

}  // namespace devserver::game
