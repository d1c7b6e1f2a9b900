#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/Object.h"

namespace game {

// The change notice of a balance manager: listeners in the order added, never removed. A
// listener given an owner is skipped once that owner is destroyed, so a rebuilt screen's
// old listener never runs on a dead page.
template <class... Args>
class BalanceNotice {
 public:
  using Listener = std::function<void(Args...)>;

  void Add(Listener listener) { m_listeners.push_back({std::move(listener), std::nullopt}); }
  void Add(Listener listener, const engine::Object& owner) {
    m_listeners.push_back({std::move(listener), std::weak_ptr<engine::ObjectLife>(owner.Life())});
  }
  // Over a snapshot: a listener that changes the balance again raises a nested notice.
  void Raise(Args... args) const {
    const auto snapshot = m_listeners;
    for (const Entry& entry : snapshot) {
      if (entry.owner && !OwnerAlive(*entry.owner))
        continue;
      if (entry.listener)
        entry.listener(args...);
    }
  }
  size_t Count() const { return m_listeners.size(); }

 private:
  struct Entry {
    Listener listener;
    std::optional<std::weak_ptr<engine::ObjectLife>> owner;
  };
  static bool OwnerAlive(const std::weak_ptr<engine::ObjectLife>& owner) {
    auto life = owner.lock();
    return life && life->alive;
  }
  std::vector<Entry> m_listeners;
};

}  // namespace game
