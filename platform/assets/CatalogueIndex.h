#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/CatalogueEntry.h"

namespace assets {

// A catalogue document: {"version": "...", "entries": ...} where entries is either an object
// keyed by address ({"ban_string": {"type": "table", "file": "tables/ban_string.csv"}}) or
// an array of records with an "address" member, as the content server sends it. Entries keep
// document order; a repeated address keeps its first entry.
class CatalogueIndex {
 public:
  static std::optional<CatalogueIndex> Parse(std::string_view json, std::string& error);

  std::string ToJson() const;

  const std::string& Version() const { return m_version; }
  const std::vector<CatalogueEntry>& Entries() const { return m_entries; }
  const CatalogueEntry* Find(const std::string& address) const;
  std::vector<const CatalogueEntry*> Matching(const std::string& key) const;

  void SetVersion(std::string version) { m_version = std::move(version); }
  bool Add(CatalogueEntry entry);

 private:
  std::string m_version;
  std::vector<CatalogueEntry> m_entries;
  std::map<std::string, size_t> m_byAddress;
};

}  // namespace assets
