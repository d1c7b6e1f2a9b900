#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/framework/IDataRow.h"

namespace game {

// Base of every row class. A row splits its own raw record at every comma (quotes are not
// honoured) and reads fields by position; a missing field or a number that does not parse
// makes ParseDataRow answer false, and the table drops the row.
class DataRowBase : public IDataRow {
 public:
  int32_t Id() const override { return m_id; }

 protected:
  void SetId(int32_t id) { m_id = id; }

  // The fields of one raw record, read by position.
  class Fields {
   public:
    explicit Fields(std::string_view raw);
    size_t Count() const { return m_fields.size(); }
    std::optional<int32_t> Int(size_t index) const;
    std::optional<int64_t> Long(size_t index) const;
    // Exactly as written between the commas: no trimming, quotes kept.
    std::optional<std::string> Text(size_t index) const;
    // Everything after the first comma, commas included; nothing without a comma.
    std::optional<std::string> AfterFirstComma() const;

   private:
    std::string_view m_raw;
    std::vector<std::string_view> m_fields;
  };

 private:
  int32_t m_id = 0;
};

}  // namespace game
