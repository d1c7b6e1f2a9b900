#include "app/AppOptions.h"

#include <charconv>

namespace app {

namespace {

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
         " [--data-dir DIR] [--screenshot FILE.png] [--open-link URL] [--list-reminders]";
}

std::optional<AppOptions> AppOptions::Parse(const std::vector<std::string>& args,
                                            std::string& error) {
  AppOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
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
      options.frames = count;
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
    } else {
      error = "unknown argument \"" + arg + "\"";
      return std::nullopt;
    }
  }
  if (!options.screenshotFile.empty() && !options.frames)
    options.frames = kScreenshotFrames;
  return options;
}

}  // namespace app
