#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/assets/RemoteSource.h"
#include "platform/engine/Engine.h"

namespace testing_assets {

// Serves fixed bodies by URL; answers on the main-thread queue. Held URLs are downloads that
// do not finish until they are released, which makes a late answer.
class FakeRemote : public assets::RemoteSource {
 public:
  void Serve(const std::string& url, std::string body) { m_bodies[url] = std::move(body); }
  void Hold(const std::string& url) { m_held.insert(url); }
  // Answers every held fetch of the URL now and serves later ones at once.
  void Release(const std::string& url) {
    m_held.erase(url);
    for (auto& [id, pending] : m_pending) {
      if (pending.first == url && !cancelled.count(id))
        Answer(id, url, pending.second);
    }
  }

  FetchId Fetch(const std::string& url, Done done) override {
    const FetchId id = ++m_lastId;
    fetched.push_back(url);
    if (m_held.count(url))
      m_pending[id] = {url, std::move(done)};
    else
      Answer(id, url, std::move(done));
    return id;
  }
  void Cancel(FetchId id) override { cancelled.insert(id); }

  std::vector<std::string> fetched;
  std::set<FetchId> cancelled;

 private:
  void Answer(FetchId id, const std::string& url, Done done) {
    Reply reply;
    auto it = m_bodies.find(url);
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
  }

  std::map<std::string, std::string> m_bodies;
  std::set<std::string> m_held;
  std::map<FetchId, std::pair<std::string, Done>> m_pending;
  FetchId m_lastId = 0;
};

}  // namespace testing_assets
