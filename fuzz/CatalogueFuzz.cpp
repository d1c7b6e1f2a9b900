// Feeds arbitrary text to the catalogue reader, as the content server's catalogue reaches it.
// What it accepts must write back and read again to the same catalogue, and every entry must
// be found by its own address.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/assets/CatalogueIndex.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const std::optional<assets::CatalogueIndex> index = assets::CatalogueIndex::Parse(text, error);
  if (!index) {
    if (error.empty())
      std::abort();
    return 0;
  }
  for (const assets::CatalogueEntry& entry : index->Entries()) {
    const assets::CatalogueEntry* found = index->Find(entry.address);
    if (found == nullptr || found->address != entry.address)
      std::abort();
    for (const std::string& label : entry.labels) {
      if (index->Matching(label).empty())
        std::abort();
    }
  }
  const std::string written = index->ToJson();
  const std::optional<assets::CatalogueIndex> again = assets::CatalogueIndex::Parse(written, error);
  if (!again || again->ToJson() != written || again->Entries().size() != index->Entries().size())
    std::abort();
  return 0;
}
