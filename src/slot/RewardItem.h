#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace ui {
class ComponentRegistry;
class Image;
class TextLabel;
}  // namespace ui

namespace game {

// The reward badge: an item icon with its amount on a small badge.
class RewardItem : public engine::Component {
 public:
  // The template kind: its type name and the fields a template wires.
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);
  // Template wiring.
  engine::Ref<ui::Image> _itemIcon;
  engine::Ref<ui::Image> _amountBG;
  engine::Ref<ui::TextLabel> _itemAmount;
  engine::Ref<ui::Image> _darkBackground;

  void SetupItem(const std::string& itemImageKey, const std::string& amount, bool showAmount);
  // The dark background stays as the template set it, whatever `showDarkBg` says.
  void SetupItem(const std::string& itemImageKey, const std::string& amount, bool showAmount,
                 bool showDarkBg);

  const std::string& RequestedImageKey() const { return m_requestedKey; }

 private:
  void RequestSprite(const std::string& itemImageKey, uint64_t request);

  std::string m_requestedKey;
  uint64_t m_request = 0;  // a reused badge ignores the sprite of an earlier request
};

}  // namespace game
