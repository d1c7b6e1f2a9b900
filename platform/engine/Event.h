#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Log.h"

namespace engine {

// A multicast callback with listener ids. Invoke walks a snapshot: a listener added
// during the walk waits for the next invoke, one removed during it is not called.
// A listener that throws is logged and the others still run.
template <typename... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;
  using Id = uint64_t;

  Id Add(Listener listener) {
    auto entry = std::make_shared<Entry>();
    entry->id = ++m_lastId;
    entry->listener = std::move(listener);
    m_entries.push_back(std::move(entry));
    return m_lastId;
  }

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

  size_t Count() const { return m_entries.size(); }

  void Invoke(Args... args) {
    const auto snapshot = m_entries;
    for (const auto& entry : snapshot) {
      if (entry->removed)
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
    bool removed = false;
  };

  std::vector<std::shared_ptr<Entry>> m_entries;
  Id m_lastId = 0;
};

}  // namespace engine
