#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/services/AnswerPoster.h"
#include "platform/services/RemoteConfig.h"
#include "platform/services/RemoteConfigValues.h"
#include "platform/services/ServiceSettings.h"

namespace engine {
class Clock;
}

namespace services {

class ServiceWorker;

// Remote configuration over HTTPS from the remote-configuration emulator. The fetch runs on the
// service worker; its task and the last-fetch status change on the main thread. A reply 429 is
// a throttled fetch, another 4xx an invalid one, anything else that is not a readable 200 an
// error; a fetch asked for while one is running ends at once as pending.
class RemoteConfigClient final : public RemoteConfig {
 public:
  RemoteConfigClient(ServiceSettings settings, engine::MainThreadQueue& mainThread,
                     std::shared_ptr<ServiceWorker> worker, const engine::Clock& clock);
  ~RemoteConfigClient() override;

  std::shared_ptr<const FetchTask> Fetch(int64_t cacheExpirationSeconds) override;
  LastFetchStatus LastStatus() const override { return m_status; }
  FetchFailureReason LastFailureReason() const override { return m_reason; }
  void Activate(Completion<bool> done) override;
  std::optional<std::string> GetString(const std::string& key) const override;
  std::optional<double> GetDouble(const std::string& key) const override;
  std::optional<bool> GetBool(const std::string& key) const override;

 private:
  struct FetchResult;
  void Finish(const std::shared_ptr<FetchTask>& task, const FetchResult& result);

  engine::Lifetime m_lifetime;
  AnswerPoster m_poster;
  ServiceSettings m_settings;
  std::shared_ptr<ServiceWorker> m_worker;
  const engine::Clock& m_clock;
  bool m_fetching = false;
  std::optional<int64_t> m_lastSuccessMs;
  LastFetchStatus m_status = LastFetchStatus::NoFetchYet;
  FetchFailureReason m_reason = FetchFailureReason::None;
  RemoteConfigValues m_fetched;
  RemoteConfigValues m_active;
};

}  // namespace services
