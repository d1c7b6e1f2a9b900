#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "src/framework/EventType.h"
#include "src/framework/FiniteStateMachine.h"
#include "src/framework/State.h"
#include "src/tutorial/TutorialNPCAnimationType.h"
#include "src/tutorial/TutorialNPCIcon.h"
#include "src/tutorial/TutorialStep.h"
#include "src/tutorial/TutorialStepBase.h"
#include "src/tutorial/TutorialType.h"

namespace game {

class TutorialController;
class TutorialUI;

// One tutorial part under construction and while it plays: its state machine's queue is
// filled through the waiting kinds below, and every state keeps this context alive. A state
// looks its control up when it starts, never earlier. A missing control stops the script
// there, logged: the state never ends.
class TutorialScript : public std::enable_shared_from_this<TutorialScript> {
 public:
  static constexpr int kPauseMilliseconds = 2000;
  static constexpr const char* kNPCNameKey = "^tutorial_npc_name";

  using Action = std::function<void()>;

  // A hint on a marked control.
  struct Hint {
    TutorialStep step = TutorialStep::None;
    std::string logStep;    // sent when the player taps the hint
    bool showBlack = true;  // the cover under the hint
    bool duplicateChildren = true;
    Action before;  // hint line, cover, scripted result: after the subscription, before the mask
    Action onTap;   // more of the tap's work, after the log (a stored progress)
  };

  // `machine` must outlive the building; the states it gets hold this context.
  static std::shared_ptr<TutorialScript> Create(TutorialController& controller,
                                                FiniteStateMachine& machine, TutorialType part);

  TutorialController& Controller() const { return m_controller; }
  TutorialUI* UI() const;
  FiniteStateMachine& Machine() const { return m_machine; }
  TutorialType Part() const { return m_part; }
  const TutorialStepMap& Steps() const { return m_steps; }
  // The registered marker of `step`, or nullptr with an error naming the part and step.
  TutorialStepBase* Step(TutorialStep step) const;
  // A new end action, empty until its state is enqueued; its address stays valid.
  State::EndCallback& NewEndAction();

  // --- The waiting kinds, each appended to the queue with start delay 0 but the pause. ---
  // The tap on the hint lets the control act, then logs, runs `onTap` and ends the state.
  void HintEndsOnTap(Hint hint);
  // Ends on the next `EventType::Tutorial`; the tap only lets the control act and logs.
  void HintEndsOnEvent(Hint hint);
  // Clicks `step` from code, logs, and ends when `awaited` comes.
  void ClickEndsOnEvent(TutorialStep step, std::string logStep,
                        EventType awaited = EventType::OpenedNameChange);
  // Opens an alert through `openAlert` and ends when an alert has opened.
  void AlertEndsWhenShown(Action openAlert);
  // Hides the overlay and waits for the player's own press of `step`'s button; the press
  // shows the overlay again and logs.
  void RealButton(TutorialStep step, std::string logStep);
  // A dialog of the guide on the black cover; ends when it has played out or was cut short.
  void NPCDialog(TutorialNPCIcon icon, TutorialNPCAnimationType enter, bool autoFadeOut,
                 std::vector<std::string> dialogKeys);
  void Immediate(Action action);
  // Ends `milliseconds` after the previous state, leaving the screen as it was.
  void Pause(int milliseconds = kPauseMilliseconds);

  // A bus handler for one raise of `type` that invokes `end`.
  void SubscribeOnce(EventType type, State::EndCallback& end);

 private:
  TutorialScript(TutorialController& controller, FiniteStateMachine& machine, TutorialType part,
                 const TutorialStepMap& steps);

  // The hint's state: it ends on the player's tap, or else on the next `EventType::Tutorial`.
  void EnqueueHint(Hint hint, bool endsOnTap);

  TutorialController& m_controller;
  FiniteStateMachine& m_machine;
  TutorialType m_part;
  const TutorialStepMap& m_steps;
  std::deque<State::EndCallback> m_endActions;  // a deque keeps their addresses
};

}  // namespace game
