#pragma once

#include <string>
#include <string_view>

#include "src/framework/DataRowBase.h"

namespace game {

// A word refused in player names: everything after the first comma (commas kept), the
// double quotes at its ends removed, lower-cased.
class Ban_string : public DataRowBase {
 public:
  static constexpr std::string_view kTypeName = "Ban_string";

  bool ParseDataRow(const std::string& dataRowString) override;
  const std::string& BanWord() const { return m_banWord; }

  // Lower case by code point (ASCII, Latin-1, Latin Extended-A, Greek, Cyrillic and
  // full-width Latin); other bytes, malformed ones included, stay as they are.
  static std::string LowerCase(std::string_view text);

 protected:
  std::string m_banWord;
};

}  // namespace game
