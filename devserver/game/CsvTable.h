#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace devserver::game {

// The client's table files: three header records, then comma-separated rows (no quoting).
class CsvTable {
 public:
  using Row = std::vector<std::string>;
  // Data rows of the file; throws when the file cannot be read.
  static std::vector<Row> Read(const std::string& path);
  // A decimal integer with optional sign and surrounding blanks.
  static std::optional<int64_t> ParseInt(std::string_view text);
};

}  // namespace devserver::game
