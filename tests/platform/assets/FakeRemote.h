#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/assets/RemoteSource.h"
#include "platform/engine/Engine.h"

namespace testing_assets {

// Serves fixed bodies by URL; answers on the main-thread queue, or never for held URLs.
class FakeRemote : public assets::RemoteSource {
 public:
  void Serve(const std::string& url, std::string body) { m_bodies[url] = std::move(body); }
  void Hold(const std::string& url) { m_held.insert(url); }

  FetchId Fetch(const std::string& url, Done done) override {
    const FetchId id = ++m_lastId;
    fetched.push_back(url);
    if (m_held.count(url))
      return id;
    auto it = m_bodies.find(url);
    Reply reply;
    if (it == m_bodies.end()) {
      reply.status = 404;
      reply.error = "HTTP 404";
    } else {
      reply.ok = true;
      reply.status = 200;
      reply.body = it->second;
    }
    auto* cancelledIds = &cancelled;
    engine::Engine::Current().MainThread().Post([id, cancelledIds, reply, done] {
      if (!cancelledIds->count(id))
        done(reply);
    });
    return id;
  }
  void Cancel(FetchId id) override { cancelled.insert(id); }

  std::vector<std::string> fetched;
  std::set<FetchId> cancelled;

 private:
  std::map<std::string, std::string> m_bodies;
  std::set<std::string> m_held;
  FetchId m_lastId = 0;
};

}  // namespace testing_assets
