/*
 * Hands incoming links to handlers held in a map whose rising ids give the calling order.
 */
#include "platform/services/LinkHandlerList.h"

namespace services {

ShortLinks::HandlerId LinkHandlerList::Add(ShortLinks::LinkHandler handler) {
  const ShortLinks::HandlerId id = m_nextId++;
  m_handlers.emplace(id, std::move(handler));
  return id;
}

void LinkHandlerList::DeliverToAll(const ReceivedLink& link) const {
  const auto snapshot = m_handlers;
  for (const auto& [id, handler] : snapshot) {
    // Skips handlers removed since the copy was made; ones added meanwhile wait for the next link.
    if (m_handlers.contains(id) && handler)
      handler(link);
  }
}

void LinkHandlerList::DeliverTo(ShortLinks::HandlerId id, const ReceivedLink& link) const {
  auto found = m_handlers.find(id);
  if (found == m_handlers.end() || !found->second)
    return;
  // The copy outlives a handler that removes itself while running.
  const ShortLinks::LinkHandler handler = found->second;
  handler(link);
}

}  // namespace services
