/*
 * Mints short links and delivers opened ones to the registered handlers. Links reach handlers by
 * two paths: Receive sends one to all of them, and AddLinkHandler passes a waiting launch link to
 * the new handler alone. Both post to the main-thread queue, so no handler runs inside the call.
 */
#include "platform/services/FakeShortLinks.h"

#include "platform/services/LaunchRequest.h"

namespace services {

FakeShortLinks::FakeShortLinks(engine::MainThreadQueue& mainThread)
    : m_mainThread(mainThread), m_script(mainThread) {}

FakeShortLinks::~FakeShortLinks() = default;

void FakeShortLinks::CreateShortLink(ShortLinkRequest request, Completion<ShortLink> done) {
  // Kept before the script decides, so failed and held requests are listed too.
  m_requests.push_back(request);
  auto compute = [this, request = std::move(request)] {
    if (request.deepLink.empty())
      return Outcome<ShortLink>::Faulted(errors::kInvalidArgument, "The deep link is missing.");
    // Numbered over all domains by links already minted: the first ends in fake-1, the next in
    // fake-2, and a failed request uses no number.
    std::string url = "https://" + request.domain + "/fake-" + std::to_string(m_minted.size() + 1);
    m_minted[url] = request.deepLink;
    return Outcome<ShortLink>::Succeeded(ShortLink{url, {}});
  };
  m_script.Answer<ShortLink>(Call::CreateShortLink, std::move(compute), std::move(done),
                             m_lifetime);
}

void FakeShortLinks::Receive(ReceivedLink link) {
  m_mainThread.Post(engine::Owner(m_lifetime).Bind([this, link = std::move(link)] {
    m_handlers.DeliverToAll(link);
  }));
}

ShortLinks::HandlerId FakeShortLinks::AddLinkHandler(LinkHandler handler) {
  const HandlerId id = m_handlers.Add(std::move(handler));
  if (!LaunchRequest::Current().HasExtra(LaunchRequest::kDynamicLinkData))
    return id;
  m_mainThread.Post(engine::Owner(m_lifetime).Bind([this, id] {
    // Read again here because the extra may have been taken since registration.
    std::optional<std::string> opened =
        LaunchRequest::Current().GetExtra(LaunchRequest::kDynamicLinkData);
    if (!opened)
      return;  // an earlier handler took it
    auto minted = m_minted.find(*opened);
    // A link minted here resolves to its deep link and carries the short one along; an unknown
    // link is passed on as it came.
    ReceivedLink link = minted == m_minted.end() ? ReceivedLink{*opened, ""}
                                                 : ReceivedLink{minted->second, *opened};
    m_handlers.DeliverTo(id, link);
  }));
  return id;
}

}  // namespace services
