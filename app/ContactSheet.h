#pragma once

#include <filesystem>
#include <string>

namespace app {

struct AppOptions;

// Every page template drawn in its default state, one 360x640 cell each under its name, in
// one PNG for review; texts in the language asked for. Sprites are drawn from their pictures in
// the art folder, else as their stand-ins.
class ContactSheet {
 public:
  static constexpr int kColumns = 4;
  static constexpr int kCellWidth = 360;
  static constexpr int kCellHeight = 640;
  static constexpr int kCaption = 32;
  static constexpr int kMargin = 16;

  // Writes options.contactSheetFile; false with `error` set on failure.
  static bool Render(const AppOptions& options, const std::filesystem::path& content,
                     const std::filesystem::path& art, std::string& error);
};

}  // namespace app
