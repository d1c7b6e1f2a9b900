// Feeds arbitrary text to the settings reader as an overlay file (the one given with
// --settings, or written by the devserver), laid over a small set of defaults, and reads it back
// through every typed getter. What it accepts must write back and read again to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/LogCapture.h"
#include "platform/settings/Settings.h"

namespace {

constexpr std::string_view kDefaults = R"({
  "servers": [{"name": "LocalHost", "baseUrl": "https://127.0.0.1:1", "pin": "00"}],
  "developer": {"isDevelopEnv": false, "skipTutorial": false},
  "app": {"version": "1.0.0"},
  "social": {"pictureHost": "graph.example.test"}
})";

constexpr std::string_view kPaths[] = {
    "servers",
    "servers.0",
    "servers.0.baseUrl",
    "servers.1.pin",
    "developer.isDevelopEnv",
    "app.version",
    "app",
    "social.pictureHost",
    "",
    ".",
    "servers.-1",
    "servers.99999999999999",
};

void ReadEveryWay(const settings::Settings& merged) {
  for (std::string_view path : kPaths) {
    merged.Has(path);
    merged.GetString(path, "fallback");
    merged.GetBool(path, true);
    merged.GetInt(path, -1);
    merged.GetDouble(path, 0.5);
    merged.GetStringList(path);
    merged.ArraySize(path);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::LogCapture quiet;  // wrong kinds are logged; keep them out of the fuzzer's output
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  std::optional<settings::Settings> overlay = settings::Settings::FromJsonText(text, error);
  if (!overlay)
    return 0;
  std::optional<settings::Settings> merged = settings::Settings::FromJsonText(kDefaults, error);
  if (!merged)
    std::abort();
  merged->Overlay(*overlay);
  ReadEveryWay(*merged);
  const std::string written = merged->ToJsonText();
  std::optional<settings::Settings> again = settings::Settings::FromJsonText(written, error);
  if (!again || again->ToJsonText() != written)
    std::abort();
  return 0;
}
