#pragma once

#include "platform/engine/Ref.h"
#include "src/tutorial/TutorialStepBase.h"

namespace ui {
class InputField;
}

namespace game {

// Marks a text field: the tutorial's tap gives it the focus, which opens the keyboard.
class TutorialStepInput : public TutorialStepBase {
 public:
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  void Init() override;
  Action GetAction() override;

 private:
  engine::Ref<ui::InputField> m_hookInputField;
};

}  // namespace game
