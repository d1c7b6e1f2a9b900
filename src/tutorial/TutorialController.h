#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Ref.h"
#include "platform/engine/Task.h"
#include "src/framework/FiniteStateMachine.h"
#include "src/tutorial/TutorialStepBase.h"

namespace game {

class TutorialScript;
class TutorialUI;

// Builds and plays the tutorial's scripts: each part is one queue of waiting states on a
// state machine, made of the kinds of TutorialScript, shown through the overlay.
class TutorialController {
 public:
  static constexpr const char* TUTORIAL = "tutorial_step";
  static constexpr const char* kStepParameter = "CurrentStep";

  // `tutorialUI` is the owner's field, read whenever the overlay is needed: the scene may
  // set it after the owner was created.
  explicit TutorialController(const engine::Ref<TutorialUI>& tutorialUI);

  // Each plays its part's script to its end; `_isATesting` true is variant A. After the
  // name script the stored progress becomes 2, after the slot script 3, unless it is past.
  engine::Task<> PlayBuildHouseTutorial(bool _isATesting);
  engine::Task<> PlayNameChangeTutorial(bool _isATesting);
  engine::Task<> PlaySlotTutorial(bool _isATesting);
  // Opens the reward alert, whose button runs `confirmAction`, and runs `afterShown` once
  // it has opened.
  engine::Task<> DelayEndTutorial(std::function<void()> confirmAction,
                                  std::function<void()> afterShown);

  // The analytics step; the test group "B" gets its own parameter name.
  void SendTutorialLog(const std::string& step);

  TutorialUI* UI() const { return m_tutorialUI.Get(); }
  const TutorialStepRegistry& TutorialDictionary() const { return m_tutorialDictionary; }

 private:
  std::unique_ptr<FiniteStateMachine> CreateBuildHouseProcedures(bool _isATesting);
  std::unique_ptr<FiniteStateMachine> CreateNameChangeProcedures(bool _isATesting);
  std::unique_ptr<FiniteStateMachine> CreateSlotProcedures(bool _isATesting);
  std::unique_ptr<FiniteStateMachine> CreateEndTutorialProcedures(
      std::function<void()> confirmAction, std::function<void()> afterShown);

  static std::unique_ptr<FiniteStateMachine> NewMachine();
  static engine::Task<> Play(std::unique_ptr<FiniteStateMachine> machine);
  static void RaiseProgressTo(int32_t progress);

  const engine::Ref<TutorialUI>& m_tutorialUI;
  const TutorialStepRegistry& m_tutorialDictionary;
};

}  // namespace game
