#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace devserver {

// The requests the server answered, oldest first, for tests that check what a client asked
// for. Bounded: past kMaxEntries the oldest go.
class RequestJournal {
 public:
  struct Entry {
    std::string method;
    std::string path;  // without the query
    int status = 0;
  };
  static constexpr size_t kMaxEntries = 10000;

  void Record(Entry entry);
  std::vector<Entry> List() const;
  void Clear();

 private:
  mutable std::mutex m_mutex;
  std::deque<Entry> m_entries;
};

}  // namespace devserver
