#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace assets {

// Where remote catalogues and content come from. Completions run on the main thread and
// never inside Fetch; a cancelled fetch never completes.
class RemoteSource {
 public:
  struct Reply {
    bool ok = false;  // a whole 200 reply
    long status = 0;
    std::string body;
    std::string error;
  };
  using Done = std::function<void(Reply)>;
  using FetchId = uint64_t;

  virtual ~RemoteSource() = default;
  virtual FetchId Fetch(const std::string& url, Done done) = 0;
  virtual void Cancel(FetchId id) = 0;
};

}  // namespace assets
