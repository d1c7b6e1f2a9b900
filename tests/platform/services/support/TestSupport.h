#pragma once

#include <filesystem>
#include <functional>

#include "platform/engine/MainThreadQueue.h"

namespace services::testing {

// A fresh data directory under the system's temporary folder, removed at the end.
class TempDataDir {
 public:
  TempDataDir();
  ~TempDataDir();
  const std::filesystem::path& Path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

// Drains the queue (the main thread's frames) until `done`, waiting between drains; false
// after `timeoutMs`.
bool RunUntil(engine::MainThreadQueue& queue, const std::function<bool()>& done,
              int timeoutMs = 20000);

}  // namespace services::testing
