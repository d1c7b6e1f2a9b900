/*
 * Creates a uniquely named directory for storage tests and deletes it even after a test has taken
 * permissions away.
 */
#include "tests/platform/storage/TempDirectory.h"

#include <stdlib.h>

#include <stdexcept>
#include <string>
#include <system_error>

namespace storage::testing {

namespace fs = std::filesystem;

TempDirectory::TempDirectory() {
  // mkdtemp replaces the X's in place, so it needs a writable string.
  std::string pattern = (fs::temp_directory_path() / "qm-storage-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("mkdtemp failed");
  m_path = pattern;
}

TempDirectory::~TempDirectory() {
  std::error_code error;
  fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, error);
  for (const auto& entry : fs::recursive_directory_iterator(m_path, error)) {
    // Runs before the iterator descends, so a locked subdirectory can be entered.
    fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, error);
  }
  fs::remove_all(m_path, error);
}

}  // namespace storage::testing
