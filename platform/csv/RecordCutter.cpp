/*
 * Scans text once from front to back, handing out one record per call to Next. The position and
 * line number carry over between calls, and the first error is kept, so later calls return it
 * without reading on.
 */
#include "platform/csv/RecordCutter.h"

namespace csv {

bool RecordCutter::AtLineBreak() const {
  return m_pos < m_text.size() && (m_text[m_pos] == '\n' || m_text[m_pos] == '\r');
}

void RecordCutter::ConsumeLineBreak() {
  // CR LF is one break, so it counts as one line.
  if (m_text[m_pos] == '\r' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '\n')
    ++m_pos;
  ++m_pos;
  ++m_line;
}

void RecordCutter::SkipEmptyLines() {
  while (AtLineBreak())
    ConsumeLineBreak();
}

RecordCutter::Status RecordCutter::Fail(size_t line, std::string message) {
  m_failed = true;
  m_error = "line " + std::to_string(line) + ": " + std::move(message);
  return Status::Error;
}

RecordCutter::Status RecordCutter::Next(Record& record) {
  if (m_failed)
    return Status::Error;
  SkipEmptyLines();
  if (m_pos >= m_text.size())
    return Status::End;

  record = Record{};
  record.line = m_line;
  const size_t start = m_pos;
  std::string field;
  bool quoted = false;        // inside a quoted field
  bool afterClosing = false;  // the field's closing quote has been read
  bool fieldStarted = false;  // at least one character of this field has been read

  while (m_pos < m_text.size()) {
    const char c = m_text[m_pos];
    if (quoted) {
      if (c == '"') {
        if (m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '"') {
          field += '"';
          m_pos += 2;
          continue;
        }
        quoted = false;
        afterClosing = true;
        ++m_pos;
        continue;
      }
      // Inside quotes both characters of CR LF are kept, but the line is counted only at the LF.
      if (c == '\n' || (c == '\r' && !(m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '\n')))
        ++m_line;
      field += c;
      ++m_pos;
      continue;
    }
    if (c == ',') {
      record.fields.push_back(std::move(field));
      // A moved-from string has no specified content, so it is cleared before reuse.
      field.clear();
      afterClosing = false;
      fieldStarted = false;
      ++m_pos;
      continue;
    }
    if (c == '\n' || c == '\r')
      break;
    // Only a comma or a line break may follow a closing quote; even a space is refused.
    if (afterClosing)
      return Fail(m_line, "text after a closing quote");
    if (c == '"') {
      if (fieldStarted)
        return Fail(m_line, "quote inside an unquoted field");
      quoted = true;
      fieldStarted = true;
      ++m_pos;
      continue;
    }
    field += c;
    fieldStarted = true;
    ++m_pos;
  }
  // Reports the record's first line, because m_line may by now be far below it.
  if (quoted)
    return Fail(record.line, "quoted field left open at the end of the text");

  // The last field has no comma after it, so it is added here: `a,` gives two fields, the second
  // empty.
  record.fields.push_back(std::move(field));
  record.raw.assign(m_text.substr(start, m_pos - start));
  if (m_pos < m_text.size())
    ConsumeLineBreak();
  return Status::Record;
}

}  // namespace csv
