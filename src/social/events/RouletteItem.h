#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace ui {
class ComponentRegistry;
class Image;
class RectTransform;
class TextLabel;
}  // namespace ui

namespace game {

// One sector of the prize wheel: the prize's icon and amount in a group placed and turned by
// the wheel page, and the sector's divider in the look of the wheel's design.
class RouletteItem : public engine::Component {
 public:
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  engine::Ref<ui::RectTransform> ItemInfoTrans;
  engine::Ref<ui::TextLabel> ItemCountText;
  engine::Ref<ui::Image> ItemImage;
  engine::Ref<ui::Image> _intervalImage;
  std::vector<std::string> _intervalSprites;  // catalogue addresses, one per wheel design

  // The divider of design `id` (0-based); an id outside the series leaves it as it is.
  void SetupIntervalImage(int id);
};

}  // namespace game
