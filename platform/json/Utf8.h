#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace json {

// UTF-8 well-formedness after Unicode's table 3-7. The reader decodes replies the lenient
// way with it: an ill-formed sequence in a string becomes U+FFFD, so later code-point work
// never meets broken text and decoding never fails.
class Utf8 {
 public:
  static bool IsValid(std::string_view bytes);
  // Length of the well-formed sequence that starts at `pos`, or 0 when it is ill-formed.
  static size_t SequenceLength(std::string_view bytes, size_t pos);
  // Appends the code point's encoding; the caller passes a scalar value.
  static void Append(std::string& out, char32_t codePoint);
};

}  // namespace json
