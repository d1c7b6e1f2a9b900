#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace devserver {

// The remote content: a versioned catalogue of the files under the content directory, each with
// its size and SHA-256. Files are served only by their catalogue name, never by a raw path.
class ContentCatalogue {
 public:
  struct File {
    std::filesystem::path path;
    std::string sha256;
    std::string contentType;
  };

  // dir may be empty: then the catalogue has no entries.
  explicit ContentCatalogue(std::filesystem::path dir);

  // Rescans the directory, so a changed file gives a new version.
  nlohmann::ordered_json Catalogue();
  std::optional<File> Find(const std::string& file);

 private:
  struct Entry {
    std::string address, type, file;
    nlohmann::ordered_json labels;
  };
  std::vector<Entry> ListEntries() const;
  std::optional<std::filesystem::path> Resolve(const std::string& file) const;
  std::string HashOf(const std::filesystem::path& path);

  std::filesystem::path m_dir;
  std::mutex m_mutex;
  struct CachedHash {
    uintmax_t size;
    std::filesystem::file_time_type modified;
    std::string sha256;
  };
  std::map<std::string, CachedHash> m_hashes;
  std::map<std::string, File> m_files;
};

}  // namespace devserver
