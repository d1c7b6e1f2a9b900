#pragma once

#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/Owner.h"

namespace engine {

// A multicast callback with listener ids. Invoke walks a snapshot: a listener added
// during the walk waits for the next invoke, one removed during it is not called.
// A listener that throws is logged and the others still run. A listener added with an
// owner is disconnected once the owner is gone: never called again, and dropped from the
// list at the next Add or Invoke (its id then reads as removed).
template <typename... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;
  using Id = uint64_t;

  // Bare form: for a listener whose captures the event's holder owns (a page on its own
  // button); anything that can outlive the event's holder passes its owner.
  Id Add(Listener listener) { return Push(std::move(listener), nullptr); }
  Id Add(const Owner& owner, Listener listener) { return Push(std::move(listener), &owner); }

  bool Remove(Id id) {
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
      if ((*it)->id == id) {
        (*it)->removed = true;
        m_entries.erase(it);
        return true;
      }
    }
    return false;
  }

  void RemoveAll() {
    for (auto& entry : m_entries)
      entry->removed = true;
    m_entries.clear();
  }

  // Listeners that can still be called.
  size_t Count() const {
    return static_cast<size_t>(std::count_if(
        m_entries.begin(), m_entries.end(), [](const auto& entry) { return entry->OwnerAlive(); }));
  }

  void Invoke(Args... args) {
    DropDeadOwners();
    const auto snapshot = m_entries;
    for (const auto& entry : snapshot) {
      if (entry->removed || !entry->OwnerAlive())
        continue;
      try {
        entry->listener(args...);
      } catch (const std::exception& error) {
        Log::Error(std::string("event listener threw: ") + error.what());
      } catch (...) {
        Log::Error("event listener threw a non-standard exception");
      }
    }
  }

 private:
  struct Entry {
    Id id = 0;
    Listener listener;
    std::weak_ptr<ObjectLife> owner;
    bool owned = false;
    bool removed = false;

    bool OwnerAlive() const {
      if (!owned)
        return true;
      const auto life = owner.lock();
      return life && life->alive;
    }
  };

  Id Push(Listener listener, const Owner* owner) {
    DropDeadOwners();
    auto entry = std::make_shared<Entry>();
    entry->id = ++m_lastId;
    entry->listener = std::move(listener);
    if (owner != nullptr) {
      entry->owner = owner->Life();
      entry->owned = true;
    }
    m_entries.push_back(std::move(entry));
    return m_lastId;
  }

  // Frees the captures of listeners whose owner is gone, as soon as the list is next used.
  void DropDeadOwners() {
    std::erase_if(m_entries, [](const std::shared_ptr<Entry>& entry) {
      if (entry->OwnerAlive())
        return false;
      entry->removed = true;
      return true;
    });
  }

  std::vector<std::shared_ptr<Entry>> m_entries;
  Id m_lastId = 0;
};

}  // namespace engine
