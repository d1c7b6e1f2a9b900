#pragma once

#include <map>
#include <optional>
#include <string>

namespace assets {

// Downloaded content, stored under its SHA-256 (never under a name from the catalogue, so a
// remote entry cannot choose a path) and checked against it again on every read. Without a
// directory it keeps everything in memory.
class ContentCache {
 public:
  explicit ContentCache(std::string directory = {});

  static bool IsHashText(const std::string& sha256);

  // The bytes stored for the hash; nothing when absent or when they no longer match (a
  // corrupted file is removed).
  std::optional<std::string> Read(const std::string& sha256);
  bool Has(const std::string& sha256);
  // Refuses bytes that do not match; writes through a temporary file and a rename.
  bool Store(const std::string& sha256, const std::string& bytes);

  // The adopted remote catalogue, kept beside the content.
  std::optional<std::string> ReadCatalogue() const;
  bool StoreCatalogue(const std::string& json);

  // Small bookkeeping files of the catalogue layer, under fixed names of its own.
  std::optional<std::string> ReadState(const std::string& fileName) const;
  bool StoreState(const std::string& fileName, const std::string& text);
  void RemoveState(const std::string& fileName);

 private:
  std::string PathOf(const std::string& fileName) const;
  bool WriteAtomically(const std::string& fileName, const std::string& bytes);
  void RemoveUnfinishedWrites();

  std::string m_directory;
  std::map<std::string, std::string> m_memory;
  std::map<std::string, std::string> m_memoryState;
};

}  // namespace assets
