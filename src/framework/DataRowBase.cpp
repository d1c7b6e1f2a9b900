/*
 * Splits a raw record into fields and converts them on request, answering nothing for an index
 * past the end.
 */
#include "src/framework/DataRowBase.h"

#include "platform/csv/FieldText.h"

namespace game {

// The raw text is viewed, not copied, so it must outlive this object.
DataRowBase::Fields::Fields(std::string_view raw)
    : m_raw(raw), m_fields(csv::FieldText::SplitAtEveryComma(raw)) {}

std::optional<int32_t> DataRowBase::Fields::Int(size_t index) const {
  if (index >= m_fields.size())
    return std::nullopt;
  return csv::FieldText::ParseInt32(m_fields[index]);
}

std::optional<int64_t> DataRowBase::Fields::Long(size_t index) const {
  if (index >= m_fields.size())
    return std::nullopt;
  return csv::FieldText::ParseInt64(m_fields[index]);
}

std::optional<std::string> DataRowBase::Fields::Text(size_t index) const {
  if (index >= m_fields.size())
    return std::nullopt;
  return std::string(m_fields[index]);
}

// "7,a,b" gives "a,b"; "7," gives an empty text, which differs from nothing.
std::optional<std::string> DataRowBase::Fields::AfterFirstComma() const {
  const size_t comma = m_raw.find(',');
  if (comma == std::string_view::npos)
    return std::nullopt;
  return std::string(m_raw.substr(comma + 1));
}

}  // namespace game
