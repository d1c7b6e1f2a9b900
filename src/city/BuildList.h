#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"

namespace game {

// One row of the build list: the house, the price of its next step, the step's button (its
// first child holds the label) and the house's four level stars.
class BuildList : public engine::Component {
 public:
  engine::Ref<ui::Image> HouseImage;
  engine::Ref<ui::TextLabel> Price;
  engine::Ref<ui::Button> ActionButton;
  std::vector<engine::Ref<ui::Image>> StarImages;

  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  // The text label on the button's first child, or none.
  ui::TextLabel* ActionLabel() const;
};

}  // namespace game
