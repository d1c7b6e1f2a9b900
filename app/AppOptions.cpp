/*
 * Turns a list of command-line arguments into a filled AppOptions, or into an error message when
 * one is unknown, lacks its value or carries a bad one. Parse reads the list once from left to
 * right, and two small helpers judge numbers and links as they come. Rules about combinations wait
 * until the whole list is read, so options may stand in any order. Defaults that depend on other
 * options are filled in last, where they can neither replace a given value nor be mistaken for one
 * by the combination rules. The usage and help texts are fixed strings that Parse does not
 * consult.
 */
#include "app/AppOptions.h"

#include <charconv>

namespace app {

namespace {

// Accepts a whole number from 0 up and nothing around it. The end pointer must be reached, so
// "12x" fails though from_chars reads 12 from it. An empty text, a leading "+" or blank, and a
// number too large for long fail through the error code, and "-3" fails the last test.
bool ParseCount(const std::string& text, long& value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end && value >= 0;
}

// An absolute web address with a host: the only kind of app link the game is opened with.
bool IsWebLink(const std::string& text) {
  for (const char* scheme : {"https://", "http://"}) {
    const std::string prefix(scheme);
    if (text.rfind(prefix, 0) == 0)
      return text.size() > prefix.size() && text[prefix.size()] != '/' &&
             text.find_first_of(" \t\r\n") == std::string::npos;
  }
  return false;
}

}  // namespace

const char* AppOptions::Usage() {
  return "usage: quillmere [--headless] [--frames N] [--content DIR] [--settings FILE]"
         " [--data-dir DIR] [--screenshot FILE.png] [--open-link URL] [--list-reminders]"
         " [--contact-sheet FILE.png [--lang EN|JP]] [--script FILE | --bot FILE]"
         " [--script-from LINE] [--time-limit SECONDS]";
}

const char* AppOptions::Help() {
  return "usage: quillmere [OPTION]...\n"
         "The game client, in a 360x640 portrait window.\n"
         "\n"
         "  --headless           no window and no drawing; frames run on a fixed step\n"
         "  --frames N           stop after N frames (a screenshot run: 60 unless given)\n"
         "  --screenshot FILE    draw without a display and save the last frame as PNG\n"
         "                       (a relative FILE is relative to the working directory)\n"
         "  --content DIR        the content folder (default: content/ found beside the\n"
         "                       executable or above it, else ./content)\n"
         "  --settings FILE      a settings file laid over DIR/settings.json\n"
         "  --data-dir DIR       where the player's data lives (default:\n"
         "                       $XDG_DATA_HOME/quillmere, else ~/.local/share/quillmere)\n"
         "  --open-link URL      start as if opened from this app link (http or https)\n"
         "  --list-reminders     print the scheduled reminders and exit\n"
         "  --contact-sheet FILE draw every page template into one PNG and exit\n"
         "  --lang EN|JP         the texts of the contact sheet (default: EN)\n"
         "  --script FILE        play the steps of FILE (wait-scene, tap, frames, ...: see\n"
         "                       docs/play-scripts.md) and stop after the last one\n"
         "  --script-from LINE   begin the script at its line LINE (a restart step starts the\n"
         "                       game again this way)\n"
         "  --bot FILE           play the steps of FILE as a bot: headless, frames back to\n"
         "                       back on the wall clock, a fresh guest in a new data folder\n"
         "                       (removed after a passed run) unless --data-dir is given;\n"
         "                       prints one summary line, exits 0 only when every step\n"
         "                       passed (default time limit: 600 s)\n"
         "  --time-limit S       stop with status 3 when the run is still going after S\n"
         "                       seconds of wall time (the step waited on is logged)\n"
         "  --report-timing      print, as the run ends, its time since the process started\n"
         "                       split into own work, server round trips and imposed waits\n"
         "  -h, --help           show this help";
}

// The list must not include the program name, because index 0 is already tested as an option. The
// first bad argument ends the parse with `error` set. A repeated option takes its last value,
// apart from the script options, which are checked for a second file. --help only sets a flag
// here, so a bad argument after it still fails.
std::optional<AppOptions> AppOptions::Parse(const std::vector<std::string>& args,
                                            std::string& error) {
  AppOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Takes the next argument as the value of the current one and moves `i` onto it, so that the
    // loop does not then read it as an option. With "--frames 5" at index 0, `i` becomes 1 and the
    // loop goes on at 2. `arg` stays bound to the option itself, so messages and later tests still
    // see its name. A value that looks like an option is taken as it is: "--content --headless"
    // names a folder "--headless".
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = arg + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--help" || arg == "-h") {
      options.showHelp = true;
    } else if (arg == "--frames") {
      std::string text;
      long count = 0;
      if (!value(text))
        return std::nullopt;
      if (!ParseCount(text, count)) {
        error = "--frames takes a whole number, not \"" + text + "\"";
        return std::nullopt;
      }
      // Zero is a valid count here and still counts as given, because later tests ask whether the
      // optional is set, not whether its number is nonzero.
      options.frames = count;
    } else if (arg == "--time-limit") {
      std::string text;
      long seconds = 0;
      if (!value(text))
        return std::nullopt;
      // ParseCount lets 0 through, so it is refused separately for the limits and line numbers
      // that start at 1.
      if (!ParseCount(text, seconds) || seconds == 0) {
        error = "--time-limit takes a whole number of seconds above 0, not \"" + text + "\"";
        return std::nullopt;
      }
      options.timeLimitSeconds = seconds;
    } else if (arg == "--script-from") {
      std::string text;
      long line = 0;
      if (!value(text))
        return std::nullopt;
      if (!ParseCount(text, line) || line == 0) {
        error = "--script-from takes a line number from 1, not \"" + text + "\"";
        return std::nullopt;
      }
      options.scriptFromLine = line;
    } else if (arg == "--report-timing") {
      options.reportTiming = true;
    } else if (arg == "--script" || arg == "--bot") {
      // --script and --bot store into the same field, so this test must come before the value is
      // read, or the second file would silently replace the first.
      if (!options.scriptFile.empty()) {
        error = "one script a run: --script and --bot name one file once";
        return std::nullopt;
      }
      if (!value(options.scriptFile))
        return std::nullopt;
      // `arg` still refers to the option and not to the file name just read, which is why the
      // comparison works after the index has moved.
      options.bot = arg == "--bot";
    } else if (arg == "--content") {
      if (!value(options.contentDir))
        return std::nullopt;
    } else if (arg == "--settings") {
      if (!value(options.settingsFile))
        return std::nullopt;
    } else if (arg == "--data-dir") {
      if (!value(options.dataDir))
        return std::nullopt;
    } else if (arg == "--screenshot") {
      if (!value(options.screenshotFile))
        return std::nullopt;
    } else if (arg == "--open-link") {
      if (!value(options.openLink))
        return std::nullopt;
      if (!IsWebLink(options.openLink)) {
        error = "--open-link takes an http or https address, not \"" + options.openLink + "\"";
        return std::nullopt;
      }
    } else if (arg == "--list-reminders") {
      options.listReminders = true;
    } else if (arg == "--contact-sheet") {
      if (!value(options.contactSheetFile))
        return std::nullopt;
    } else if (arg == "--lang") {
      if (!value(options.language))
        return std::nullopt;
      // An empty language means that --lang was not given, and whoever reads the field picks the
      // default. The match is exact, so "en" is refused.
      if (options.language != "EN" && options.language != "JP") {
        error = "--lang takes EN or JP, not \"" + options.language + "\"";
        return std::nullopt;
      }
    } else {
      error = "unknown argument \"" + arg + "\"";
      return std::nullopt;
    }
  }
  // Checked after the loop because "--lang JP --contact-sheet a.png" is as valid as the reverse
  // order.
  if (!options.language.empty() && options.contactSheetFile.empty()) {
    error = "--lang goes with --contact-sheet";
    return std::nullopt;
  }
  // A bot's file also satisfies this, since both script options fill scriptFile.
  if (options.scriptFromLine && options.scriptFile.empty()) {
    error = "--script-from goes with --script";
    return std::nullopt;
  }
  // This has to run before the defaults below: it takes a set frame count to mean that --frames
  // was given.
  if (options.bot &&
      (options.frames || options.listReminders || !options.contactSheetFile.empty())) {
    error =
        "--bot plays its script to the end: not with --frames, --list-reminders or "
        "--contact-sheet";
    return std::nullopt;
  }
  // A limit from the command line is kept; a bot without one gets 600 seconds.
  if (options.bot && !options.timeLimitSeconds)
    options.timeLimitSeconds = kBotTimeLimitSeconds;
  // A frame count given with the screenshot stands, even 0. With a script or bot no count is set,
  // so the run is not cut off at frame 60 before its steps are done.
  if (!options.screenshotFile.empty() && !options.frames && options.scriptFile.empty())
    options.frames = kScreenshotFrames;
  return options;
}

}  // namespace app
