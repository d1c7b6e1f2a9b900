#pragma once

#include <filesystem>

namespace storage::testing {

// A fresh directory under the system temp folder, removed with everything in it (modes restored
// first, so read-only cases clean up too).
class TempDirectory {
 public:
  TempDirectory();
  ~TempDirectory();
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  const std::filesystem::path& Path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

}  // namespace storage::testing
