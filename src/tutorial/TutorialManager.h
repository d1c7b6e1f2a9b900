#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace game {

class TutorialUI;

// The play scene's tutorial manager: whether the scripted tutorial runs and whether it is
// still due. Many parts of the main screen read both; running the tutorial is its own job.
class TutorialManager : public engine::Component {
 public:
  // The latest live instance, or nullptr (outside the play scene).
  static TutorialManager* Instance() { return s_instance.Get(); }
  // True while an instance exists and its tutorial runs.
  static bool IsInTutorial();

  // The overlay the tutorial shows its hints and dialogs on, set in the scene.
  engine::Ref<TutorialUI> m_tutorialUI;

  // True from the start of the scripted tutorial until the account exists on the server.
  bool InTutorial = false;

  // The stored tutorial progress is below Completed (4).
  bool HasTutorialCheck() const;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  static engine::Ref<TutorialManager> s_instance;
};

}  // namespace game
