#pragma once

#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "src/framework/FormatArg.h"

namespace game {

// Composite formatting of texts that come from files and the server: "{0}", "{1:00}",
// "{0:N0}", "{0:0.0}", "{0:P0}", "{0,5}", "{{" and "}}". It never throws: an item whose
// argument is missing, or that is malformed or asks for a pattern not supported, stays in
// the result exactly as written.
class CompositeFormat {
 public:
  static std::string Format(std::string_view format, std::span<const FormatArg> args);
  static std::string Format(std::string_view format, std::initializer_list<FormatArg> args) {
    return Format(format, std::span<const FormatArg>(args.begin(), args.size()));
  }

  // One argument with one pattern (the part after the colon); nothing when the pattern
  // does not apply to the argument.
  static std::optional<std::string> FormatValue(const FormatArg& arg, std::string_view pattern);
};

}  // namespace game
