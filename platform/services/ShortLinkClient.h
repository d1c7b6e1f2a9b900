#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/AnswerPoster.h"
#include "platform/services/LinkHandlerList.h"
#include "platform/services/ServiceSettings.h"
#include "platform/services/ShortLinks.h"

namespace services {

class ServiceWorker;

// Short links from the devserver's link service. The link the app was launched with
// (LaunchRequest::kDynamicLinkData) is resolved once, on the worker, and handed to each handler
// added while the launch request still holds it.
class ShortLinkClient final : public ShortLinks {
 public:
  ShortLinkClient(ServiceSettings settings, engine::MainThreadQueue& mainThread,
                  std::shared_ptr<ServiceWorker> worker);
  ~ShortLinkClient() override;

  void CreateShortLink(ShortLinkRequest request, Completion<ShortLink> done) override;
  HandlerId AddLinkHandler(LinkHandler handler) override;
  void RemoveLinkHandler(HandlerId id) override { m_handlers.Remove(id); }

 private:
  void ResolveLaunchLink(const std::string& url);
  void DeliverLaunchLink();

  engine::Lifetime m_lifetime;
  AnswerPoster m_poster;
  ServiceSettings m_settings;
  std::shared_ptr<ServiceWorker> m_worker;
  LinkHandlerList m_handlers;
  std::vector<HandlerId> m_waiting;  // added while the launch link was being resolved
  std::string m_resolving;           // the launch link asked about, "" when none
  std::optional<ReceivedLink> m_launchLink;
};

}  // namespace services
