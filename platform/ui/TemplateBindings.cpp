/*
 * Routes sprite and text requests to the installed callbacks, if there are any.
 */
#include "platform/ui/TemplateBindings.h"

#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"

namespace ui {

void TemplateBindings::BindSprite(Image& image, const std::string& address) const {
  if (sprite)
    sprite(image, address);
}

void TemplateBindings::BindText(TextLabel& label, const std::string& key) const {
  if (text)
    text(label, key);
  else
    label.SetText(key);
}

TemplateBindings& TemplateBindings::Current() {
  // Built on the first call and shared afterwards, so callbacks installed later still take effect.
  static TemplateBindings bindings;
  return bindings;
}

}  // namespace ui
