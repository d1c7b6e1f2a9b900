#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace net {

// Header lines in the order they were given or received. Names are looked up ignoring
// case, as HTTP header names are.
class HttpHeaders {
 public:
  void Add(std::string name, std::string value);
  // The first value under the name, if any.
  std::optional<std::string_view> Find(std::string_view name) const;
  bool Contains(std::string_view name) const { return Find(name).has_value(); }
  void Clear() { m_lines.clear(); }
  const std::vector<std::pair<std::string, std::string>>& Lines() const { return m_lines; }

  static bool NamesEqual(std::string_view a, std::string_view b);

 private:
  std::vector<std::pair<std::string, std::string>> m_lines;
};

}  // namespace net
