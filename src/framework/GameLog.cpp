/*
 * Passes each message to the platform log at the level its method names; the Format variants build
 * the text from the arguments first.
 */
#include "src/framework/GameLog.h"

#include "platform/engine/Log.h"
#include "src/framework/CompositeFormat.h"

namespace game {

void GameLog::Log(std::string_view msg) {
  engine::Log::Info(msg);
}

void GameLog::LogFormat(std::string_view msg, std::initializer_list<FormatArg> args) {
  // The text is complete before the log is called, so formatting costs the same whatever the log
  // does with it.
  engine::Log::Info(CompositeFormat::Format(msg, args));
}

void GameLog::LogWarning(std::string_view msg) {
  engine::Log::Warning(msg);
}

void GameLog::LogWarningFormat(std::string_view msg, std::initializer_list<FormatArg> args) {
  engine::Log::Warning(CompositeFormat::Format(msg, args));
}

void GameLog::LogError(std::string_view msg) {
  engine::Log::Error(msg);
}

void GameLog::LogErrorFormat(std::string_view msg, std::initializer_list<FormatArg> args) {
  engine::Log::Error(CompositeFormat::Format(msg, args));
}

}  // namespace game
