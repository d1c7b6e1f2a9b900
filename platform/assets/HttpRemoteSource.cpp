/*
 * Sends fetches over a transport and turns each response into a Reply for the caller's callback.
 * Cancelling only marks an id in a shared set, and the response handler drops the reply when it
 * finds the mark. With pumpEachFrame set, an engine hook drives the transport.
 */
#include "platform/assets/HttpRemoteSource.h"

namespace assets {

HttpRemoteSource::HttpRemoteSource(std::shared_ptr<net::Transport> transport, Options options)
    : m_transport(std::move(transport)), m_options(std::move(options)) {
  if (m_options.pumpEachFrame && m_transport) {
    m_engine = &engine::Engine::Current();
    auto transportRef = m_transport;
    m_hook =
        m_engine->AddPhaseHook(engine::FramePhase::Pump, [transportRef] { transportRef->Pump(); });
  }
}

HttpRemoteSource::~HttpRemoteSource() {
  // The hook is removed only while the same engine is still current; one already gone is not
  // touched.
  if (m_engine && engine::Engine::TryCurrent() == m_engine)
    m_engine->RemovePhaseHook(m_hook);
}

RemoteSource::FetchId HttpRemoteSource::Fetch(const std::string& url, Done done) {
  const FetchId id = ++m_lastId;
  net::HttpRequest request;
  request.url = url;
  request.timeoutMs = m_options.timeoutMs;
  request.caFile = m_options.caFile;
  request.maxBodyBytes = m_options.maxBodyBytes;
  std::weak_ptr<std::set<FetchId>> cancelled = m_cancelled;
  m_transport->Send(
      std::move(request), [id, cancelled, done = std::move(done)](net::HttpResponse response) {
        // An expired set means its owner is gone, so done is not called. Erasing also uses up the
        // mark.
        auto set = cancelled.lock();
        if (!set || set->erase(id) > 0)
          return;
        Reply reply;
        reply.status = response.status;
        // Only a completed 200 counts as ok; a 404 without error text gives "HTTP 404".
        reply.ok = response.outcome == net::HttpOutcome::Completed && response.status == 200;
        reply.error = reply.ok                 ? std::string()
                      : response.error.empty() ? "HTTP " + std::to_string(response.status)
                                               : response.error;
        reply.body = std::move(response.body);
        done(std::move(reply));
      });
  return id;
}

void HttpRemoteSource::Cancel(FetchId id) {
  if (id != 0 && id <= m_lastId)
    m_cancelled->insert(id);
}

}  // namespace assets
