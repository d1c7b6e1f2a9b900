#pragma once

#include <functional>
#include <vector>

#include "platform/engine/Owner.h"

namespace game {

// The change notice of a balance manager: listeners in the order added, never removed. A
// listener given an owner is skipped once that owner is destroyed, so a rebuilt screen's
// old listener never runs on a dead page.
template <class... Args>
class BalanceNotice {
 public:
  using Listener = std::function<void(Args...)>;

  void Add(Listener listener) { m_listeners.push_back(std::move(listener)); }
  void Add(Listener listener, const engine::Owner& owner) {
    if (listener)
      m_listeners.push_back(owner.Bind(std::move(listener)));
  }
  // Over a snapshot: a listener that changes the balance again raises a nested notice.
  void Raise(Args... args) const {
    const auto snapshot = m_listeners;
    for (const Listener& listener : snapshot) {
      if (listener)
        listener(args...);
    }
  }
  size_t Count() const { return m_listeners.size(); }

 private:
  std::vector<Listener> m_listeners;
};

}  // namespace game
