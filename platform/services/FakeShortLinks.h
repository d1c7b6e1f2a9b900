#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/FakeScript.h"
#include "platform/services/LinkHandlerList.h"
#include "platform/services/ShortLinks.h"

namespace services {

// A scriptable short-link service: links are "https://<domain>/fake-<n>" and resolve to their
// deep links; a launch link is taken from LaunchRequest::Current() as the real client does.
class FakeShortLinks final : public ShortLinks {
 public:
  enum class Call { CreateShortLink };

  explicit FakeShortLinks(engine::MainThreadQueue& mainThread);
  ~FakeShortLinks() override;

  FakeScript<Call>& Script() { return m_script; }
  const std::vector<ShortLinkRequest>& Requests() const { return m_requests; }
  // A link arriving while the app runs.
  void Receive(ReceivedLink link);
  size_t HandlerCount() const { return m_handlers.Size(); }

  void CreateShortLink(ShortLinkRequest request, Completion<ShortLink> done) override;
  HandlerId AddLinkHandler(LinkHandler handler) override;
  void RemoveLinkHandler(HandlerId id) override { m_handlers.Remove(id); }

 private:
  engine::MainThreadQueue& m_mainThread;
  FakeScript<Call> m_script;
  engine::Lifetime m_lifetime;
  LinkHandlerList m_handlers;
  std::vector<ShortLinkRequest> m_requests;
  std::map<std::string, std::string> m_minted;  // short -> deep
};

}  // namespace services
