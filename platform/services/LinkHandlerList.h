#pragma once

#include <map>

#include "platform/services/ShortLinks.h"

namespace services {

// The handlers of incoming links, called in the order they were added. A handler may add or
// remove handlers while it runs: the walk goes over a copy.
class LinkHandlerList {
 public:
  ShortLinks::HandlerId Add(ShortLinks::LinkHandler handler);
  void Remove(ShortLinks::HandlerId id) { m_handlers.erase(id); }
  bool Contains(ShortLinks::HandlerId id) const { return m_handlers.contains(id); }
  size_t Size() const { return m_handlers.size(); }

  void DeliverToAll(const ReceivedLink& link) const;
  void DeliverTo(ShortLinks::HandlerId id, const ReceivedLink& link) const;

 private:
  std::map<ShortLinks::HandlerId, ShortLinks::LinkHandler> m_handlers;
  ShortLinks::HandlerId m_nextId = 1;
};

}  // namespace services
