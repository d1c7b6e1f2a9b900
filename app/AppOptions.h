#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

// Command-line options of the game executable.
struct AppOptions {
  bool headless = false;
  std::optional<long> frames;  // run this many frames, then exit
  std::string contentDir;      // where content/ lives
  std::string settingsFile;    // an overlay over the default settings
  std::string dataDir;         // the app data directory
  // Draw with the software renderer (no display) and save the last frame as PNG here.
  std::string screenshotFile;
  // The app link the game is launched with (the launch request's link extra).
  std::string openLink;
  // Print the scheduled reminders and exit.
  bool listReminders = false;
  // Draw every page template into one PNG here and exit; `language` ("EN", "JP") picks the
  // texts (empty: English).
  std::string contactSheetFile;
  std::string language;
  // A scripted player (see PlayScript); the run ends when its last step is done.
  std::string scriptFile;
  // The script's line to begin at: a run started again by the script's restart step.
  std::optional<long> scriptFromLine;
  // --bot: the script is played headless by a bot, frames back to back on the wall clock, in a
  // fresh data directory of its own unless --data-dir names one; it prints a summary line.
  bool bot = false;
  // Wall-clock seconds after which a run still going stops with kTimedOutStatus.
  std::optional<long> timeLimitSeconds;
  // Print, as the run ends, where its wall time went (RunTiming).
  bool reportTiming = false;
  bool showHelp = false;

  // Parses argv; on a bad argument returns nothing and fills `error`.
  static std::optional<AppOptions> Parse(const std::vector<std::string>& args, std::string& error);
  static const char* Usage();
  // The usage line and every option with what it does (--help).
  static const char* Help();

  // Frames a screenshot run draws before it saves, when --frames does not say.
  static constexpr long kScreenshotFrames = 60;
  // The exit status of a run stopped by --time-limit or by a script step that failed.
  static constexpr int kTimedOutStatus = 3;
  // A bot's time limit when --time-limit does not give one: a bot never runs unbounded.
  static constexpr long kBotTimeLimitSeconds = 600;
  // No window: asked for, or implied by a screenshot or a bot.
  bool RunsHeadless() const {
    return headless || bot || !screenshotFile.empty() || !contactSheetFile.empty();
  }
};

}  // namespace app
