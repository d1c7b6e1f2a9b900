#pragma once

#include <memory>
#include <set>
#include <string>

#include "platform/assets/RemoteSource.h"
#include "platform/engine/Engine.h"
#include "platform/net/Transport.h"

namespace assets {

// Remote content over HTTPS with the normal CA checks (no pin: content is checked by its
// hash instead) and a time-out per file.
class HttpRemoteSource : public RemoteSource {
 public:
  struct Options {
    int64_t timeoutMs = 15000;
    std::string caFile;  // extra trust anchors (tests)
    size_t maxBodyBytes = 64 * 1024 * 1024;
    bool pumpEachFrame = true;  // pump the transport from the frame loop
  };

  HttpRemoteSource(std::shared_ptr<net::Transport> transport, Options options);
  ~HttpRemoteSource() override;

  FetchId Fetch(const std::string& url, Done done) override;
  void Cancel(FetchId id) override;

 private:
  std::shared_ptr<net::Transport> m_transport;
  Options m_options;
  std::shared_ptr<std::set<FetchId>> m_cancelled = std::make_shared<std::set<FetchId>>();
  FetchId m_lastId = 0;
  engine::Engine* m_engine = nullptr;
  engine::Engine::HookId m_hook = 0;
};

}  // namespace assets
