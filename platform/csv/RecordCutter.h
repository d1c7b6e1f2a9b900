#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace csv {

// One record as it stands in the text: its raw characters (quotes and commas kept, the line
// break left off) and its unquoted fields.
struct Record {
  std::string raw;
  std::vector<std::string> fields;
  size_t line = 0;  // 1-based line on which the record starts
};

// Cuts comma-separated text into records: double quotes quote a field, a doubled quote
// inside a quoted field is one quote, a record ends at CR, LF or CR LF outside quotes (so a
// quoted field may span lines), and empty lines are no records. A quote inside an unquoted
// field, text after a closing quote, or a quote left open at the end refuses the record;
// the cutter then stops for good. Table text may come from a download, so nothing here
// trusts it.
class RecordCutter {
 public:
  enum class Status { Record, End, Error };

  explicit RecordCutter(std::string_view text) : m_text(text) {}

  Status Next(Record& record);

  const std::string& ErrorMessage() const { return m_error; }

 private:
  void SkipEmptyLines();
  bool AtLineBreak() const;
  void ConsumeLineBreak();
  Status Fail(size_t line, std::string message);

  std::string_view m_text;
  size_t m_pos = 0;
  size_t m_line = 1;
  bool m_failed = false;
  std::string m_error;
};

}  // namespace csv
