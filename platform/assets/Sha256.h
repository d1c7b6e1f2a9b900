#pragma once

#include <string>
#include <string_view>

namespace assets {

class Sha256 {
 public:
  // Lower-case hex of the SHA-256 of the bytes.
  static std::string Hex(std::string_view bytes);
  // Compares with a catalogue's hash, ignoring the case of its hex digits.
  static bool Matches(std::string_view bytes, std::string_view expectedHex);
};

}  // namespace assets
