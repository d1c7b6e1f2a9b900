/*
 * Turns catalogue JSON into entries kept in document order, with a map from address to position,
 * and writes them back in the array layout. Parse brings both entry layouts into one list, has
 * EntryOf check each record and passes the good ones to Add. A record that fails the checks or
 * repeats an address costs only that entry, while a member of the wrong JSON kind refuses the
 * whole catalogue.
 */
#include "platform/assets/CatalogueIndex.h"

#include <nlohmann/json.hpp>

#include "platform/engine/Log.h"

namespace assets {

namespace {

using Json = nlohmann::ordered_json;

// A file inside the content: relative, forward slashes, no "." or ".." steps.
bool IsSafeRelativeFile(const std::string& file) {
  if (file.empty() || file.front() == '/' || file.find('\\') != std::string::npos ||
      file.find(':') != std::string::npos || file.find('\0') != std::string::npos) {
    return false;
  }
  size_t start = 0;
  // The bound is <= so that a trailing slash is seen: for "a/" start becomes 2, the size, and the
  // empty last step is refused. Without such a slash the last step sets start to size + 1 and the
  // loop ends.
  while (start <= file.size()) {
    size_t slash = file.find('/', start);
    if (slash == std::string::npos)
      slash = file.size();
    const std::string step = file.substr(start, slash - start);
    if (step.empty() || step == "." || step == "..")
      return false;
    start = slash + 1;
  }
  return true;
}

std::optional<CatalogueEntry> EntryOf(std::string address, const Json& item, std::string& error) {
  if (!item.is_object()) {
    error = "entry " + address + " is not an object";
    return std::nullopt;
  }
  CatalogueEntry entry;
  entry.address = std::move(address);
  // Missing members take these defaults; a member of the wrong kind, such as a size given as text,
  // throws and is caught in Parse.
  entry.type = item.value("type", std::string("text"));
  entry.file = item.value("file", std::string());
  entry.size = item.value("size", int64_t{0});
  entry.sha256 = item.value("sha256", std::string());
  entry.art = item.value("art", std::string());
  for (const auto& label : item.value("labels", Json::array())) {
    if (label.is_string())
      entry.labels.push_back(label.get<std::string>());
  }
  if (entry.address.empty() || !IsSafeRelativeFile(entry.file) || entry.size < 0 ||
      (!entry.art.empty() && !IsSafeRelativeFile(entry.art))) {
    error = "entry " + entry.address + " has no usable address, file, size or art";
    return std::nullopt;
  }
  return entry;
}

}  // namespace

std::optional<CatalogueIndex> CatalogueIndex::Parse(std::string_view json, std::string& error) {
  // The false turns off exceptions: malformed text gives a discarded value, which is not an object
  // either.
  auto doc = Json::parse(json, nullptr, false);
  if (!doc.is_object()) {
    error = "catalogue is not a JSON object";
    return std::nullopt;
  }
  CatalogueIndex index;
  try {
    index.m_version = doc.value("version", std::string());
    // This is a copy that lives to the end of the try block. The items below point into it, so it
    // must outlive the loop that reads them.
    const Json& entries = doc.contains("entries") ? doc["entries"] : Json::array();
    std::vector<std::pair<std::string, const Json*>> items;
    if (entries.is_object()) {
      for (auto it = entries.begin(); it != entries.end(); ++it)
        items.emplace_back(it.key(), &it.value());
    } else if (entries.is_array()) {
      // A record without an address gets an empty one, which EntryOf refuses.
      for (const auto& item : entries)
        items.emplace_back(item.is_object() ? item.value("address", std::string()) : "", &item);
    } else {
      error = "catalogue entries are neither an object nor an array";
      return std::nullopt;
    }
    for (const auto& [address, item] : items) {
      std::string entryError;
      auto entry = EntryOf(address, *item, entryError);
      if (!entry) {
        engine::Log::Warning("[Catalogue] " + entryError + " (skipped)");
        continue;
      }
      if (!index.Add(std::move(*entry)))
        engine::Log::Warning("[Catalogue] repeated address " + address + " (skipped)");
    }
  } catch (const nlohmann::json::exception& e) {
    error = std::string("catalogue member of the wrong kind: ") + e.what();
    return std::nullopt;
  }
  return index;
}

std::string CatalogueIndex::ToJson() const {
  Json entries = Json::array();
  for (const auto& entry : m_entries) {
    entries.push_back({{"address", entry.address},
                       {"type", entry.type},
                       {"file", entry.file},
                       {"labels", entry.labels},
                       {"size", entry.size},
                       {"sha256", entry.sha256}});
    if (!entry.art.empty())
      entries.back()["art"] = entry.art;
  }
  return Json{{"version", m_version}, {"entries", entries}}.dump();
}

// The pointer leads into m_entries, so a later Add may leave it dangling.
const CatalogueEntry* CatalogueIndex::Find(const std::string& address) const {
  auto it = m_byAddress.find(address);
  return it == m_byAddress.end() ? nullptr : &m_entries[it->second];
}

std::vector<const CatalogueEntry*> CatalogueIndex::Matching(const std::string& key) const {
  std::vector<const CatalogueEntry*> found;
  for (const auto& entry : m_entries) {
    if (entry.MatchesKey(key))
      found.push_back(&entry);
  }
  return found;
}

bool CatalogueIndex::Add(CatalogueEntry entry) {
  if (m_byAddress.count(entry.address))
    return false;
  // The position is taken before the push, so the first entry gets 0. Positions, unlike pointers,
  // stay right when the vector grows or the index is copied.
  m_byAddress[entry.address] = m_entries.size();
  m_entries.push_back(std::move(entry));
  return true;
}

}  // namespace assets
