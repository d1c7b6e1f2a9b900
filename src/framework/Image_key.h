#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "src/framework/DataRowBase.h"

namespace game {

// A key by which code asks for an image, with the English and the Japanese sprite address.
class Image_key : public DataRowBase {
 public:
  static constexpr std::string_view kTypeName = "Image_key";

  bool ParseDataRow(const std::string& dataRowString) override;
  const std::string& ImageKey() const { return m_imageKey; }
  const std::string& EN() const { return m_en; }
  const std::string& JP() const { return m_jp; }

 protected:
  std::string m_imageKey;
  std::string m_en;
  std::string m_jp;
};

}  // namespace game
