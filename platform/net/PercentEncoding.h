#pragma once

#include <string>
#include <string_view>

namespace net {

// Texts placed into an address (a uid, a search text, a query value) travel as RFC 3986
// percent-encoded UTF-8: letters, digits and "-._~" stay, every other byte becomes %XX with
// upper-case hex.
class PercentEncoding {
 public:
  static std::string Encode(std::string_view text);
};

}  // namespace net
