/*
 * Registers the device with a push server over HTTP and then fetches messages by long polling.
 * SetExternalUserId posts the registration on the worker; a good reply returns to the main thread,
 * where the device id is saved and a Poller started. The Poller keeps one request going at a time,
 * each reply scheduling the next, and posts messages to the main thread for Deliver. Start only
 * supplies the options and handler, so messages delivered before it are dropped. The client's
 * members belong to the main thread; the worker gets copies or the shared Poller.
 */
#include "platform/services/PushClient.h"

#include <atomic>
#include <mutex>

#include <nlohmann/json.hpp>

#include "platform/engine/Log.h"
#include "platform/net/PercentEncoding.h"
#include "platform/net/Transport.h"
#include "platform/services/PrivateFile.h"
#include "platform/services/ServiceHttp.h"
#include "platform/services/ServiceWorker.h"

namespace services {

namespace {

constexpr int64_t kRetryDelayMs = 2000;

}  // namespace

// The long poll, on the worker. The ID token is replaced from the main thread, hence the lock.
struct PushClient::Poller {
  ServiceSettings settings;
  AnswerPoster poster;
  std::function<void(PushMessage)> deliverOnMain;  // posted through `poster`
  std::mutex mutex;
  std::string idToken;
  std::string deviceId;
  std::atomic<bool> stopped{false};
  bool failing = false;  // worker only: the last poll failed (logged once per streak)

  // Returns a copy made under the lock, so the lock is not held while the poll waits.
  std::string Token() {
    std::lock_guard lock(mutex);
    return idToken;
  }

  // One step of the polling chain. The shared pointer captured by each callback keeps the Poller
  // alive after the client has let go of it; setting stopped ends the chain at the next check here
  // or in Polled.
  static void Poll(const std::shared_ptr<Poller>& self, net::Transport& http) {
    if (self->stopped)
      return;
    net::HttpRequest request = ServiceHttp::Get(self->settings,
                                                self->settings.pushBaseUrl + "/poll?deviceId=" +
                                                    net::PercentEncoding::Encode(self->deviceId) +
                                                    "&waitMs=" + std::to_string(kPollWaitMs),
                                                self->Token());
    // The client must outwait the server's hold of 25000 ms: with a request timeout of 10000 ms
    // the limit becomes 35000 ms. The plain timeout alone could cut off a quiet poll.
    request.timeoutMs = kPollWaitMs + self->settings.requestTimeoutMs;
    http.Send(std::move(request), [self](net::HttpResponse response) { Polled(self, response); });
  }

  static void Polled(const std::shared_ptr<Poller>& self, const net::HttpResponse& response) {
    if (self->stopped)
      return;
    // The Poller holds no worker of its own, so the next step goes to the worker running this
    // callback; without one the chain ends.
    ServiceWorker* worker = ServiceWorker::Current();
    if (worker == nullptr)
      return;
    if (auto error = ServiceHttp::ErrorOf(response)) {
      // An expired token waits for a fresher one (UpdateIdToken); other failures retry.
      if (!self->failing)
        engine::Log::Warning("push: polling failed (" + error->code + "), retrying");
      self->failing = true;
      worker->RunAfter(kRetryDelayMs, [self](net::Transport& http) { Poll(self, http); });
      return;
    }
    self->failing = false;
    const nlohmann::json reply = nlohmann::json::parse(response.body, nullptr, false);
    if (reply.is_object() && reply.contains("messages") && reply["messages"].is_array()) {
      for (const auto& item : reply["messages"]) {
        if (!item.is_object())
          continue;
        PushMessage message;
        const auto id = item.find("id");
        // An id that is not a string is kept as its JSON text, so the number 42 becomes "42".
        message.id = id == item.end() ? "" : id->is_string() ? id->get<std::string>() : id->dump();
        message.title = item.value("title", "");
        message.body = item.value("body", "");
        message.data = item.contains("data") ? item["data"].dump() : "{}";
        message.sentAtMs = item.value("sentAt", int64_t{0});
        // The message is copied into the task because the task runs on the main thread, apart from
        // this loop.
        self->poster.Run([self, message] { self->deliverOnMain(message); });
      }
    }
    worker->Run([self](net::Transport& http) { Poll(self, http); });
  }
};

// m_poster takes m_lifetime, which the class declares first so that it is constructed by then. A
// missing or malformed state file leaves the device id empty and the permission not requested.
PushClient::PushClient(ServiceSettings settings, std::filesystem::path dataDir,
                       engine::MainThreadQueue& mainThread, std::shared_ptr<ServiceWorker> worker)
    : m_poster(mainThread, m_lifetime),
      m_settings(std::move(settings)),
      m_stateFile(dataDir / kStateFileName),
      m_worker(std::move(worker)) {
  if (auto text = PrivateFile::Read(m_stateFile)) {
    const nlohmann::json state = nlohmann::json::parse(*text, nullptr, false);
    if (state.is_object()) {
      m_deviceId = state.value("deviceId", "");
      m_permissionRequested = state.value("permissionRequested", false);
    }
  }
}

// Only raises the flag; a request under way is not aborted here, and its reply finds the Poller
// stopped.
PushClient::~PushClient() {
  if (m_poller)
    m_poller->stopped = true;
}

// The state is serialized before the task is queued, so the worker writes a snapshot and reads no
// member.
void PushClient::SaveState() const {
  const nlohmann::json state = {{"deviceId", m_deviceId},
                                {"permissionRequested", m_permissionRequested}};
  m_worker->Run([file = m_stateFile, text = state.dump()](net::Transport&) {
    PrivateFile::Write(file, text);
  });
}

void PushClient::Start(PushStartOptions options, MessageHandler onReceived) {
  if (options.verboseLogging)
    engine::Log::Info("push: started for app " + options.appId);
  m_options = std::move(options);
  m_handler = std::move(onReceived);
}

void PushClient::RequestPermission(Completion<bool> done) {
  // A desktop has nothing to ask: the request is recorded and granted.
  m_permissionRequested = true;
  SaveState();
  m_poster.Answer<bool>(std::move(done), Outcome<bool>::Succeeded(true));
}

void PushClient::Deliver(const PushMessage& message) {
  if (m_options && m_options->verboseLogging)
    engine::Log::Info("push: message " + message.id + " received");
  if (m_handler)
    m_handler(message);
}

void PushClient::SetExternalUserId(std::string externalUserId, std::string idToken,
                                   Completion<Nothing> done) {
  nlohmann::json body = {{"externalUserId", externalUserId}};
  // Before the first registration there is no id, and the field is left out.
  if (!m_deviceId.empty())
    body["deviceId"] = m_deviceId;
  m_worker->Run([this, poster = m_poster, settings = m_settings, body = body.dump(),
                 idToken = std::move(idToken),
                 done = std::move(done)](net::Transport& http) mutable {
    http.Send(
        ServiceHttp::PostJson(settings, settings.pushBaseUrl + "/register", std::move(body),
                              idToken),
        [this, poster, idToken, done = std::move(done)](net::HttpResponse response) mutable {
          if (auto error = ServiceHttp::ErrorOf(response)) {
            poster.Answer<Nothing>(std::move(done), Outcome<Nothing>::Faulted(*error));
            return;
          }
          const nlohmann::json reply = nlohmann::json::parse(response.body, nullptr, false);
          if (!reply.is_object() || !reply.contains("deviceId") || !reply["deviceId"].is_string()) {
            poster.Answer<Nothing>(
                std::move(done),
                Outcome<Nothing>::Faulted(errors::kBadReply, "The answer is unreadable."));
            return;
          }
          // `this` only on the main thread, once the poster found the client alive.
          poster.Answer<Nothing>(
              std::move(done), Outcome<Nothing>::Succeeded({}),
              [this, deviceId = reply["deviceId"].get<std::string>(), idToken](Outcome<Nothing>&) {
                m_deviceId = deviceId;
                SaveState();
                // For the same device the running chain is kept and its next poll uses the new
                // token; a second Poller would poll for that device twice.
                if (m_poller && m_poller->deviceId == deviceId) {
                  UpdateIdToken(idToken);
                  return;
                }
                // A changed device id needs a new Poller, because the worker reads deviceId
                // without the lock and so it must not change once polling runs.
                if (m_poller)
                  m_poller->stopped = true;
                m_poller = std::make_shared<Poller>(m_settings, m_poster);
                m_poller->deliverOnMain = [this](PushMessage message) { Deliver(message); };
                m_poller->idToken = idToken;
                m_poller->deviceId = deviceId;
                m_worker->Run(
                    [poller = m_poller](net::Transport& next) { Poller::Poll(poller, next); });
              });
        });
  });
}

// Without a Poller the token is ignored; SetExternalUserId brings its own when it starts one. A
// request already built keeps the old token.
void PushClient::UpdateIdToken(std::string idToken) {
  if (!m_poller)
    return;
  std::lock_guard lock(m_poller->mutex);
  m_poller->idToken = std::move(idToken);
}

}  // namespace services
