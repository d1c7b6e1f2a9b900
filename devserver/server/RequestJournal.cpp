/*
 * Keeps a bounded log of answered requests under one mutex; List returns a copy, so callers read
 * it without holding the lock.
 */
#include "devserver/server/RequestJournal.h"

namespace devserver {

void RequestJournal::Record(Entry entry) {
  std::lock_guard lock(m_mutex);
  m_entries.push_back(std::move(entry));
  if (m_entries.size() > kMaxEntries)
    m_entries.pop_front();
}

std::vector<RequestJournal::Entry> RequestJournal::List() const {
  std::lock_guard lock(m_mutex);
  return {m_entries.begin(), m_entries.end()};
}

void RequestJournal::Clear() {
  std::lock_guard lock(m_mutex);
  m_entries.clear();
}

}  // namespace devserver
