// Feeds arbitrary text to the language-file reader and formats every text it keeps, as a
// downloaded language file would reach them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "src/framework/CompositeFormat.h"
#include "src/framework/LanguageFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const game::LanguageFile file = game::LanguageFile::Parse(text);
  if (file.langs.size() != 2 || file.availableLangs.size() > 2)
    std::abort();
  for (const auto& [lang, table] : file.langs) {
    for (const auto& [key, value] : table) {
      if (key.empty() || key.front() != '^' || value.empty())
        std::abort();
      (void)game::CompositeFormat::Format(value, {game::FormatArg(1), game::FormatArg("x")});
    }
  }
  return 0;
}
