#pragma once

#include <string>
#include <string_view>

namespace game {

// Texts placed into a route (a uid, a search text) travel as RFC 3986 percent-encoded UTF-8:
// letters, digits and "-._~" stay, every other byte becomes %XX with upper-case hex.
class PercentEncoding {
 public:
  static std::string Encode(std::string_view text);
};

}  // namespace game
