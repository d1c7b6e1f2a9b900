#pragma once

#include <cstdint>

#include "platform/engine/Ref.h"
#include "src/tutorial/TutorialStepBase.h"

namespace ui {
class Button;
}

namespace game {

// Marks a plain button: the tutorial clicks it from code, forwards taps to it, or waits for
// the player's own press on it.
class TutorialStepButtons : public TutorialStepBase {
 public:
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  void Init() override;
  // Raises the button's click: every listener runs, the tutorial's one-shot included.
  void Invoke() override;
  Action GetAction() override;
  // Runs `callback` after the button's own listeners at its next click, then forgets it.
  // One pending listener per marker: a second call replaces the first.
  void AddListener(Action callback) override;

  bool HasPendingListener() const { return m_currentAddedAction != 0; }

 private:
  ui::Button* HookButton();

  engine::Ref<ui::Button> m_hookBtn;
  uint64_t m_currentAddedAction = 0;  // listener id on m_hookBtn; 0: none
};

}  // namespace game
