#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace devserver {

// The server's data directory: keys, tokens, databases and the files it hands to clients.
class DataDir {
 public:
  explicit DataDir(std::filesystem::path root);

  const std::filesystem::path& Root() const { return m_root; }
  std::filesystem::path PathOf(const std::string& name) const { return m_root / name; }

  std::optional<std::string> Read(const std::string& name) const;
  // How much a write must survive: a file made anew at every start needs no sync, since a
  // crash that loses it is mended by the next start.
  enum class Durability { Synced, RemadeEachStart };
  // Replaces the file in one step (write to a temporary, then rename), with the given mode.
  void WriteAtomically(const std::string& name, const std::string& content, int mode,
                       Durability durability = Durability::Synced) const;
  // Creates the file with `content` unless it exists; either way returns the file's content.
  // Safe against a second process doing the same at the same time: the file appears whole.
  std::string CreateOnce(const std::string& name, const std::string& content, int mode) const;

 private:
  std::filesystem::path m_root;
};

}  // namespace devserver
