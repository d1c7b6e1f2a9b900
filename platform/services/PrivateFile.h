#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace services {

// Small files of the data directory that only this user may read (mode 0600): the identity
// session, the social login, queues. Writes replace the file whole (temporary file, sync,
// rename), so a crash leaves the old or the new content, never a mix.
class PrivateFile {
 public:
  static bool Write(const std::filesystem::path& path, std::string_view content);
  // The content, or nothing when the file is missing or unreadable.
  static std::optional<std::string> Read(const std::filesystem::path& path);
  static bool Remove(const std::filesystem::path& path);
  // Appends one line (with its newline) and syncs; creates the file 0600.
  static bool AppendLine(const std::filesystem::path& path, std::string_view line);
};

}  // namespace services
