#pragma once

#include <string>

#include "platform/assets/Asset.h"

namespace assets {

// Text or raw bytes (tables, the language file, data files).
class TextAsset : public Asset {
 public:
  TextAsset(std::string name, std::string text) : Asset(std::move(name)), m_text(std::move(text)) {}
  const std::string& Text() const { return m_text; }

 private:
  std::string m_text;
};

}  // namespace assets
