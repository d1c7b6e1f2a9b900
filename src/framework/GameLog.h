#pragma once

#include <initializer_list>
#include <string_view>

#include "src/framework/FormatArg.h"

namespace game {

// Forwards to the platform log at information, warning or error level, in every build.
// The Format forms replace "{0}", "{1}" ... with the arguments (see CompositeFormat).
class GameLog {
 public:
  static void Log(std::string_view msg);
  static void LogFormat(std::string_view msg, std::initializer_list<FormatArg> args);
  static void LogWarning(std::string_view msg);
  static void LogWarningFormat(std::string_view msg, std::initializer_list<FormatArg> args);
  static void LogError(std::string_view msg);
  static void LogErrorFormat(std::string_view msg, std::initializer_list<FormatArg> args);
};

}  // namespace game
