#pragma once

#include <memory>
#include <string>

namespace render {

// A font by name and file; the SDL renderer opens the file, the null renderer never does.
struct FontAsset {
  std::string name;
  std::string filePath;

  static std::shared_ptr<FontAsset> Create(std::string name, std::string filePath = {}) {
    return std::make_shared<FontAsset>(FontAsset{std::move(name), std::move(filePath)});
  }
};

}  // namespace render
