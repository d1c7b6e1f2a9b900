#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/services/Completion.h"

namespace services {

struct ShortLinkRequest {
  std::string deepLink;  // the address the short link leads to
  std::string domain;    // the app's link domain at the service
  std::string androidPackage;
  std::string socialTitle;
  std::string socialDescription;
  bool unguessablePath = true;
};

struct ShortLink {
  std::string url;
  std::vector<std::string> warnings;
};

// A link the app received (opened with it, or while running).
struct ReceivedLink {
  std::string url;       // the deep link
  std::string shortUrl;  // the short link it came through, "" when opened directly
  bool operator==(const ReceivedLink&) const = default;
};

// The short-link service: makes short links and hands incoming ones to the handlers. A link
// the app was launched with stays in the launch request (LaunchRequest) until a handler
// removes it; each handler added while it is there receives it. Main thread only.
class ShortLinks {
 public:
  using HandlerId = uint64_t;
  using LinkHandler = std::function<void(const ReceivedLink&)>;

  virtual ~ShortLinks() = default;

  virtual void CreateShortLink(ShortLinkRequest request, Completion<ShortLink> done) = 0;
  virtual HandlerId AddLinkHandler(LinkHandler handler) = 0;
  // Unknown ids (and 0) are ignored.
  virtual void RemoveLinkHandler(HandlerId id) = 0;
};

}  // namespace services
