#pragma once

#include <functional>
#include <string>

namespace ui {

class Image;
class TextLabel;

// How a template's sprite addresses and language keys reach their components. The game
// plugs in its sprite loader and language service; without them a label shows its key as
// it stands and an image keeps no sprite.
struct TemplateBindings {
  std::function<void(Image& image, const std::string& address)> sprite;
  std::function<void(TextLabel& label, const std::string& key)> text;

  void BindSprite(Image& image, const std::string& address) const;
  void BindText(TextLabel& label, const std::string& key) const;

  // The bindings of this process.
  static TemplateBindings& Current();
};

}  // namespace ui
