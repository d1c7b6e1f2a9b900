#pragma once

#include <string>
#include <string_view>

namespace json {

// Reply bodies are decoded as UTF-8 the lenient way: an ill-formed sequence becomes U+FFFD,
// so later code-point work never meets broken text and decoding never fails.
class Utf8 {
 public:
  static std::string Sanitize(std::string_view bytes);
  static bool IsValid(std::string_view bytes);
};

}  // namespace json
