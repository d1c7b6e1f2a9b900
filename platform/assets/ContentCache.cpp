/*
 * Stores content by hash and small texts by name, either as files in one directory or, when the
 * directory name is empty, in two maps. Store checks content before keeping it and Read checks it
 * again, while state texts are kept as given. File writes go through WriteAtomically, and the
 * constructor clears what an interrupted one left behind.
 */
#include "platform/assets/ContentCache.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/assets/Sha256.h"
#include "platform/engine/Log.h"

namespace assets {

namespace fs = std::filesystem;

namespace {

constexpr const char* kCatalogueFile = "remote-catalogue.json";

std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace

ContentCache::ContentCache(std::string directory) : m_directory(std::move(directory)) {
  if (!m_directory.empty()) {
    std::error_code error;
    fs::create_directories(m_directory, error);
    if (error)
      engine::Log::Warning("[Content] cache directory unusable: " + error.message());
    RemoveUnfinishedWrites();
  }
}

// A write cut off by the end of the process leaves its temporary file; it is never read.
void ContentCache::RemoveUnfinishedWrites() {
  std::error_code error;
  for (fs::directory_iterator it(m_directory, error), end; !error && it != end;
       it.increment(error)) {
    if (it->path().extension() == ".part") {
      // A separate code, so that a file that cannot be removed does not end the loop, which stops
      // on error.
      std::error_code ignored;
      fs::remove(it->path(), ignored);
    }
  }
}

// Exactly 64 hex digits in either case. This also keeps separators and dots out of the file name,
// so a hash cannot lead outside the directory.
bool ContentCache::IsHashText(const std::string& sha256) {
  if (sha256.size() != 64)
    return false;
  for (char c : sha256) {
    const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!hex)
      return false;
  }
  return true;
}

std::string ContentCache::PathOf(const std::string& fileName) const {
  return (fs::path(m_directory) / fileName).string();
}

std::optional<std::string> ContentCache::Read(const std::string& sha256) {
  if (!IsHashText(sha256))
    return std::nullopt;
  std::optional<std::string> bytes;
  if (m_directory.empty()) {
    auto it = m_memory.find(sha256);
    if (it != m_memory.end())
      bytes = it->second;
  } else {
    bytes = ReadFile(PathOf(sha256));
  }
  if (!bytes)
    return std::nullopt;
  // A failed check drops the copy, so the caller sees it as absent and can store it anew.
  if (!Sha256::Matches(*bytes, sha256)) {
    engine::Log::Warning("[Content] cached file " + sha256 + " is corrupted and was removed");
    if (m_directory.empty()) {
      m_memory.erase(sha256);
    } else {
      std::error_code error;
      fs::remove(PathOf(sha256), error);
    }
    return std::nullopt;
  }
  return bytes;
}

bool ContentCache::Has(const std::string& sha256) {
  // Reads and hashes the whole content, so it costs as much as Read and may remove a corrupted
  // copy.
  return Read(sha256).has_value();
}

bool ContentCache::Store(const std::string& sha256, const std::string& bytes) {
  if (!IsHashText(sha256) || !Sha256::Matches(bytes, sha256))
    return false;
  if (m_directory.empty()) {
    m_memory[sha256] = bytes;
    return true;
  }
  return WriteAtomically(sha256, bytes);
}

std::optional<std::string> ContentCache::ReadCatalogue() const {
  return ReadState(kCatalogueFile);
}

bool ContentCache::StoreCatalogue(const std::string& json) {
  return StoreState(kCatalogueFile, json);
}

std::optional<std::string> ContentCache::ReadState(const std::string& fileName) const {
  if (m_directory.empty()) {
    auto it = m_memoryState.find(fileName);
    return it == m_memoryState.end() ? std::nullopt : std::optional<std::string>(it->second);
  }
  return ReadFile(PathOf(fileName));
}

bool ContentCache::StoreState(const std::string& fileName, const std::string& text) {
  if (m_directory.empty()) {
    m_memoryState[fileName] = text;
    return true;
  }
  return WriteAtomically(fileName, text);
}

void ContentCache::RemoveState(const std::string& fileName) {
  if (m_directory.empty()) {
    m_memoryState.erase(fileName);
    return;
  }
  std::error_code ignored;
  fs::remove(PathOf(fileName), ignored);
}

bool ContentCache::WriteAtomically(const std::string& fileName, const std::string& bytes) {
  const std::string target = PathOf(fileName);
  // Written beside the target, so the rename stays within one directory and readers see the
  // earlier content until it happens. The suffix is the one RemoveUnfinishedWrites looks for.
  const std::string temporary = target + ".part";
  {
    // The inner block closes the stream before the rename, which some platforms refuse for an open
    // file.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A stream that failed to open or write stays failed, so this one test covers opening, writing
    // and flushing.
    if (!out.flush()) {
      std::error_code ignored;
      fs::remove(temporary, ignored);
      return false;
    }
  }
  std::error_code error;
  fs::rename(temporary, target, error);
  if (error) {
    fs::remove(temporary, error);
    return false;
  }
  return true;
}

}  // namespace assets
