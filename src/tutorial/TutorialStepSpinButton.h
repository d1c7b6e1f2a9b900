#pragma once

#include "platform/engine/Ref.h"
#include "src/tutorial/TutorialStepBase.h"

namespace game {

class SpinButton;

// Marks the slot's spin button: the tutorial's tap plays the press movement and runs the
// spin the slot installed, without the button's hold-for-auto handling.
class TutorialStepSpinButton : public TutorialStepBase {
 public:
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  void Init() override;
  Action GetAction() override;

 private:
  engine::Ref<SpinButton> m_spinButton;
};

}  // namespace game
