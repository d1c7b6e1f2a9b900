#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/ui/TextLabel.h"

namespace game {

// One button of the main tab bar, with a hint dot and a count label that other parts fill.
class TabButton : public engine::Component {
 public:
  engine::Ref<engine::GameObject> RedDotObj;
  engine::Ref<ui::TextLabel> HintText;
};

}  // namespace game
