/*
 * Turns a directory into a JSON catalogue and keeps a table from listed names to real paths,
 * hashes and content types. A scan takes its entries from the manifest if one opens, otherwise
 * from a recursive walk, and drops those whose name does not resolve to a regular file inside the
 * directory. Lookups answer from the table of the last scan and scan again only on a miss. One
 * mutex guards both the table and the hash cache.
 */
#include "devserver/server/ContentCatalogue.h"

#include <fstream>
#include <iostream>
#include <sstream>

#include "devserver/server/Crypto.h"

namespace devserver {

namespace fs = std::filesystem;

static constexpr const char* kManifest = "catalogue.json";

ContentCatalogue::ContentCatalogue(fs::path dir) : m_dir(std::move(dir)) {}

static std::string TypeOfExtension(const std::string& extension) {
  if (extension == ".png" || extension == ".jpg")
    return "sprite";
  if (extension == ".wav" || extension == ".ogg")
    return "clip";
  if (extension == ".csv")
    return "table";
  if (extension == ".json")
    return "data";
  if (extension == ".txt")
    return "text";
  return "binary";
}

static std::string ContentTypeOf(const std::string& extension) {
  if (extension == ".png")
    return "image/png";
  if (extension == ".jpg")
    return "image/jpeg";
  if (extension == ".json")
    return "application/json";
  if (extension == ".csv" || extension == ".txt")
    return "text/plain; charset=utf-8";
  if (extension == ".wav")
    return "audio/wav";
  if (extension == ".ogg")
    return "audio/ogg";
  return "application/octet-stream";
}

// Maps a catalogue name to a real path. Names that are empty, absolute, or hold a backslash or a .
// or .. part are refused before the disk is touched, a missing file after.
std::optional<fs::path> ContentCatalogue::Resolve(const std::string& file) const {
  fs::path relative(file);
  if (file.empty() || relative.is_absolute() || file.find('\\') != std::string::npos) {
    return std::nullopt;
  }
  for (const auto& part : relative) {
    if (part == ".." || part == ".")
      return std::nullopt;
  }
  std::error_code error;
  fs::path root = fs::weakly_canonical(m_dir, error);
  fs::path full = fs::weakly_canonical(m_dir / relative, error);
  if (error || !fs::is_regular_file(full, error))
    return std::nullopt;
  // A symbolic link must not lead out of the content directory.
  auto [rootEnd, fullIt] = std::mismatch(root.begin(), root.end(), full.begin(), full.end());
  // Paths are compared part by part and root must be used up: /srv/content accepts
  // /srv/content/a.png but not /srv/content2/a.png, which a plain string prefix test would let
  // through.
  if (rootEnd != root.end())
    return std::nullopt;
  return full;
}

std::vector<ContentCatalogue::Entry> ContentCatalogue::ListEntries() const {
  std::vector<Entry> entries;
  std::error_code error;
  if (m_dir.empty() || !fs::is_directory(m_dir, error))
    return entries;
  std::ifstream manifestStream(m_dir / kManifest);
  if (manifestStream) {
    auto manifest = nlohmann::ordered_json::parse(manifestStream, nullptr, false);
    // The manifest may be an object holding entries or the bare array itself. A parse failure
    // gives a discarded value that is neither, so it ends in the error below.
    auto list =
        manifest.is_object() ? manifest.value("entries", nlohmann::ordered_json()) : manifest;
    if (!list.is_array()) {
      std::cerr << "devserver: " << (m_dir / kManifest) << " has no entries array\n";
      return entries;
    }
    for (const auto& item : list) {
      if (!item.is_object() || !item.contains("file") || !item["file"].is_string())
        continue;
      Entry entry;
      entry.file = item["file"];
      entry.address = item.value("address", entry.file);
      entry.type = item.value("type", TypeOfExtension(fs::path(entry.file).extension().string()));
      entry.labels = item.value("labels", nlohmann::ordered_json::array());
      entries.push_back(std::move(entry));
    }
    return entries;
  }
  for (auto it = fs::recursive_directory_iterator(m_dir, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    std::string relative = fs::relative(it->path(), m_dir).generic_string();
    // Only the first character of the relative path counts: .cache/a.png is skipped, sub/.a.png is
    // listed.
    if (!it->is_regular_file() || relative.front() == '.' || relative == kManifest)
      continue;
    entries.push_back({relative, TypeOfExtension(it->path().extension().string()), relative,
                       nlohmann::ordered_json::array({"Download"})});
  }
  // Directory order is unspecified, so without sorting the same files could give different
  // versions.
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.file < b.file; });
  return entries;
}

// Reads the file only when its size or modification time differs from the cached pair. The caller
// must hold m_mutex.
std::string ContentCatalogue::HashOf(const fs::path& path) {
  std::error_code error;
  auto size = fs::file_size(path, error);
  auto modified = fs::last_write_time(path, error);
  auto cached = m_hashes.find(path.string());
  if (cached != m_hashes.end() && cached->second.size == size &&
      cached->second.modified == modified) {
    return cached->second.sha256;
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  std::string sha256 = Crypto::Hex(Crypto::Sha256(content.str()));
  m_hashes[path.string()] = {size, modified, sha256};
  return sha256;
}

nlohmann::ordered_json ContentCatalogue::Catalogue() {
  std::lock_guard lock(m_mutex);
  auto entries = nlohmann::ordered_json::array();
  std::map<std::string, File> files;
  for (const auto& entry : ListEntries()) {
    auto path = Resolve(entry.file);
    if (!path) {
      std::cerr << "devserver: content entry " << entry.file << " skipped (missing or outside)\n";
      continue;
    }
    std::error_code error;
    std::string sha256 = HashOf(*path);
    entries.push_back({{"address", entry.address},
                       {"type", entry.type},
                       {"file", entry.file},
                       {"labels", entry.labels},
                       {"size", fs::file_size(*path, error)},
                       {"sha256", sha256}});
    files[entry.file] = {*path, sha256, ContentTypeOf(path->extension().string())};
  }
  // The table is replaced whole, so files gone since the last scan are no longer found.
  m_files = std::move(files);
  // The first 64 bits of the digest, as 16 hex digits. It covers the whole entry list, so a
  // changed label or order also gives a new version.
  std::string version = Crypto::Hex(Crypto::Sha256(entries.dump())).substr(0, 16);
  return {{"version", version}, {"entries", entries}};
}

std::optional<ContentCatalogue::File> ContentCatalogue::Find(const std::string& file) {
  {
    std::lock_guard lock(m_mutex);
    auto it = m_files.find(file);
    if (it != m_files.end())
      return it->second;
  }
  // Catalogue locks m_mutex itself and the mutex is not recursive, so the first lock must end
  // before this call.
  Catalogue();
  std::lock_guard lock(m_mutex);
  auto it = m_files.find(file);
  if (it == m_files.end())
    return std::nullopt;
  return it->second;
}

}  // namespace devserver
