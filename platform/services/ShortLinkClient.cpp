/*
 * Creates short links, and hands the link the app was launched with to registered handlers.
 * Creation posts JSON from the worker, answers through the poster and touches no client state. A
 * launch link is read from the launch request when a handler is added, resolved by the service,
 * kept in m_launchLink and delivered to the handlers in m_waiting. That state changes on the main
 * thread only, and the launch request is read again before each delivery.
 */
#include "platform/services/ShortLinkClient.h"

#include <nlohmann/json.hpp>

#include "platform/engine/Log.h"
#include "platform/net/PercentEncoding.h"
#include "platform/net/Transport.h"
#include "platform/services/LaunchRequest.h"
#include "platform/services/ServiceHttp.h"
#include "platform/services/ServiceWorker.h"

namespace services {

ShortLinkClient::ShortLinkClient(ServiceSettings settings, engine::MainThreadQueue& mainThread,
                                 std::shared_ptr<ServiceWorker> worker)
    : m_poster(mainThread, m_lifetime),
      m_settings(std::move(settings)),
      m_worker(std::move(worker)) {}

ShortLinkClient::~ShortLinkClient() = default;

void ShortLinkClient::CreateShortLink(ShortLinkRequest request, Completion<ShortLink> done) {
  const nlohmann::json body = {{"deepLink", request.deepLink},
                               {"domain", request.domain},
                               {"androidPackage", request.androidPackage},
                               {"socialTitle", request.socialTitle},
                               {"socialDescription", request.socialDescription},
                               {"suffix", request.unguessablePath ? "UNGUESSABLE" : "SHORT"}};
  // The job holds copies of what it needs and not the client, so it stays valid if the client goes
  // first.
  m_worker->Run([poster = m_poster, settings = m_settings, body = body.dump(),
                 done = std::move(done)](net::Transport& http) mutable {
    http.Send(ServiceHttp::PostJson(settings, settings.linksBaseUrl + "/shorten", std::move(body)),
              [poster, done = std::move(done)](net::HttpResponse response) mutable {
                if (auto error = ServiceHttp::ErrorOf(response)) {
                  poster.Answer<ShortLink>(std::move(done), Outcome<ShortLink>::Faulted(*error));
                  return;
                }
                // A 2xx reply still has to carry a text shortLink, or the answer is an error.
                // Warnings are optional, and entries that are not texts are skipped.
                const nlohmann::json reply = nlohmann::json::parse(response.body, nullptr, false);
                if (!reply.is_object() || !reply.contains("shortLink") ||
                    !reply["shortLink"].is_string()) {
                  poster.Answer<ShortLink>(
                      std::move(done),
                      Outcome<ShortLink>::Faulted(errors::kBadReply, "The answer is unreadable."));
                  return;
                }
                ShortLink link{reply["shortLink"].get<std::string>(), {}};
                if (reply.contains("warnings") && reply["warnings"].is_array()) {
                  for (const auto& warning : reply["warnings"]) {
                    if (warning.is_string())
                      link.warnings.push_back(warning.get<std::string>());
                  }
                }
                poster.Answer<ShortLink>(std::move(done),
                                         Outcome<ShortLink>::Succeeded(std::move(link)));
              });
  });
}

ShortLinks::HandlerId ShortLinkClient::AddLinkHandler(LinkHandler handler) {
  const HandlerId id = m_handlers.Add(std::move(handler));
  std::optional<std::string> opened =
      LaunchRequest::Current().GetExtra(LaunchRequest::kDynamicLinkData);
  if (!opened)
    return id;
  // Three cases follow: the link is already resolved and goes out through the poster, the same
  // link is being resolved and this handler just waits, or a request is started. Two handlers
  // added in a row thus cause one request.
  m_waiting.push_back(id);
  if (m_launchLink && m_launchLink->shortUrl == *opened) {
    m_poster.Run([this] { DeliverLaunchLink(); });
  } else if (m_resolving != *opened) {
    ResolveLaunchLink(*opened);
  }
  return id;
}

void ShortLinkClient::ResolveLaunchLink(const std::string& url) {
  m_resolving = url;
  m_launchLink.reset();
  m_worker->Run([this, poster = m_poster, settings = m_settings, url](net::Transport& http) {
    // The link is an address itself; encoded, its own ? and & stay inside the one query value.
    http.Send(
        ServiceHttp::Get(
            settings, settings.linksBaseUrl + "/resolve?link=" + net::PercentEncoding::Encode(url)),
        [this, poster, url](net::HttpResponse response) {
          // An address the service does not know is handed over as it is.
          ReceivedLink link{url, ""};
          if (!ServiceHttp::ErrorOf(response)) {
            const nlohmann::json reply = nlohmann::json::parse(response.body, nullptr, false);
            if (reply.is_object() && reply.contains("deepLink") && reply["deepLink"].is_string())
              link = ReceivedLink{reply["deepLink"].get<std::string>(), url};
          } else if (response.outcome != net::HttpOutcome::Completed) {
            engine::Log::Warning("short links: the launch link could not be resolved");
          }
          // `this` only on the main thread, once the poster found the client alive.
          poster.Run([this, url, link] {
            // A newer launch link replaces m_resolving, so a late reply for the old one is dropped
            // here, while the waiting handlers stay for the new one.
            if (m_resolving != url)
              return;
            m_resolving.clear();
            m_launchLink = link;
            // Set even for an unresolved link, since AddLinkHandler and DeliverLaunchLink compare
            // it with the launch request. An unresolved S is kept as {S, S}, so later handlers get
            // it without another request.
            m_launchLink->shortUrl = url;
            DeliverLaunchLink();
          });
        });
  });
}

void ShortLinkClient::DeliverLaunchLink() {
  // Taken out first, so a handler that adds another one during delivery fills a fresh list and
  // does not disturb this loop.
  std::vector<HandlerId> waiting = std::move(m_waiting);
  m_waiting.clear();
  for (HandlerId id : waiting) {
    // A handler before this one may have taken the link out of the launch request.
    std::optional<std::string> opened =
        LaunchRequest::Current().GetExtra(LaunchRequest::kDynamicLinkData);
    if (!opened || !m_launchLink || *opened != m_launchLink->shortUrl)
      return;
    ReceivedLink link = *m_launchLink;
    // A handler sees {D, S} for an S that resolved to D, and {S, ""} for an unresolved S. The
    // change is made on a copy, because m_launchLink needs its shortUrl for the comparison above.
    if (link.url == link.shortUrl)
      link.shortUrl.clear();
    m_handlers.DeliverTo(id, link);
  }
}

}  // namespace services
