/*
 * Turns each scripted wait into a state queued on the machine. A waiting kind makes an end action,
 * lets EnqueueState fill it, and gives the state a start function that later connects that action
 * to a tap, a bus event, a button press or the end of a dialog. The start functions own the script
 * through a shared_ptr, while the callbacks handed to the overlay, buttons and bus hold it weakly.
 * A callback that arrives after the states are gone therefore finds no script and does nothing.
 */
#include "src/tutorial/TutorialScript.h"

#include <string>
#include <utility>

#include "platform/engine/Log.h"
#include "src/framework/EventModule.h"
#include "src/framework/GameCore.h"
#include "src/tutorial/TutorialController.h"
#include "src/tutorial/TutorialUI.h"

namespace game {

namespace {
// Optional actions are left empty, and calling an empty std::function throws.
void Run(const std::function<void()>& action) {
  if (action)
    action();
}
}  // namespace

std::shared_ptr<TutorialScript> TutorialScript::Create(TutorialController& controller,
                                                       FiniteStateMachine& machine,
                                                       TutorialType part) {
  // The part's map is made when missing rather than failing the build: the registry never
  // drops a part, so markers that register later still reach the script. A script of no
  // part (the end) has no markers.
  static const TutorialStepMap kNoSteps;
  // Both arms are lvalues, so the reference binds to the registry's own map, not to a copy, and
  // sees markers added later.
  const TutorialStepMap& steps =
      part == TutorialType::None ? kNoSteps : TutorialStepBase::RegisteredTutorialSteps()[part];
  // The constructor is private, which rules out make_shared. The shared_ptr must exist before any
  // waiting kind is called, as they use shared_from_this.
  return std::shared_ptr<TutorialScript>(new TutorialScript(controller, machine, part, steps));
}

TutorialScript::TutorialScript(TutorialController& controller, FiniteStateMachine& machine,
                               TutorialType part, const TutorialStepMap& steps)
    : m_controller(controller), m_machine(machine), m_part(part), m_steps(steps) {}

TutorialUI* TutorialScript::UI() const {
  return m_controller.UI();
}

// A step that was never registered and one whose marker was destroyed both give nullptr. The
// states then return without running their end action, which holds the queue there.
TutorialStepBase* TutorialScript::Step(TutorialStep step) const {
  const auto entry = m_steps.find(step);
  TutorialStepBase* marker = entry == m_steps.end() ? nullptr : entry->second.Get();
  if (marker == nullptr)
    engine::Log::Error("tutorial part " + std::to_string(static_cast<int>(m_part)) +
                       " has no control registered for step " +
                       std::to_string(static_cast<int>(step)) + "; the script stops here");
  return marker;
}

// States keep the address as a raw pointer into this script, so callbacks lock the script before
// they use it.
State::EndCallback& TutorialScript::NewEndAction() {
  return m_endActions.emplace_back();
}

void TutorialScript::SubscribeOnce(EventType type, State::EndCallback& end) {
  EventModule* events = GameCore::Event();
  if (events == nullptr) {
    engine::Log::Error("tutorial wait without an event bus");
    return;
  }
  const std::weak_ptr<TutorialScript> weak = weak_from_this();
  State::EndCallback* endAction = &end;
  events->Subscribe(type,
                    EventModule::EventHandle::FromFunction([weak, endAction](const EventArgs&) {
                      // The lock also keeps the script, and with it the end action, alive while
                      // that action runs, even if the machine drops the finished state meanwhile.
                      if (const auto self = weak.lock())
                        Run(*endAction);
                    }),
                    true);
}

void TutorialScript::HintEndsOnTap(Hint hint) {
  EnqueueHint(std::move(hint), true);
}

void TutorialScript::HintEndsOnEvent(Hint hint) {
  EnqueueHint(std::move(hint), false);
}

void TutorialScript::EnqueueHint(Hint hint, bool endsOnTap) {
  State::EndCallback& end = NewEndAction();
  const std::weak_ptr<TutorialScript> weak = weak_from_this();
  // The end action is captured by address because it is still empty here; a copy taken now would
  // stay empty after EnqueueState fills the original.
  m_machine.EnqueueState(
      [self = shared_from_this(), weak, hint = std::move(hint), endAction = &end, endsOnTap] {
        TutorialStepBase* step = self->Step(hint.step);
        TutorialUI* ui = self->UI();
        if (step == nullptr || ui == nullptr)
          return;
        // Subscribed before `before` runs, since that scripted work may itself raise the event and
        // the raise would otherwise be missed.
        if (!endsOnTap)
          self->SubscribeOnce(EventType::Tutorial, *endAction);
        Run(hint.before);
        ui->ShowHintMask(
            step,
            [weak, logStep = hint.logStep, onTap = hint.onTap, endAction, endsOnTap] {
              const auto script = weak.lock();
              if (!script)
                return;
              script->Controller().SendTutorialLog(logStep);
              Run(onTap);
              // The end comes last, so the log and `onTap`, such as a stored progress, are done
              // before the machine moves on. A hint that waits for the event leaves this to its
              // subscription.
              if (endsOnTap)
                Run(*endAction);
            },
            hint.showBlack, hint.duplicateChildren);
      },
      end, 0);
}

void TutorialScript::ClickEndsOnEvent(TutorialStep stepSlot, std::string logStep,
                                      EventType awaited) {
  State::EndCallback& end = NewEndAction();
  m_machine.EnqueueState(
      [self = shared_from_this(), stepSlot, logStep = std::move(logStep), awaited,
       endAction = &end] {
        TutorialStepBase* step = self->Step(stepSlot);
        if (step == nullptr)
          return;
        // The click may raise the awaited event before Invoke returns, so the subscription has to
        // be in place first.
        self->SubscribeOnce(awaited, *endAction);
        step->Invoke();
        self->Controller().SendTutorialLog(logStep);
      },
      end, 0);
}

void TutorialScript::AlertEndsWhenShown(Action openAlert) {
  State::EndCallback& end = NewEndAction();
  m_machine.EnqueueState(
      [self = shared_from_this(), openAlert = std::move(openAlert), endAction = &end] {
        // Subscribed first for the same reason: the alert may report itself open while `openAlert`
        // is still running.
        self->SubscribeOnce(EventType::OpenedAlert, *endAction);
        Run(openAlert);
      },
      end, 0);
}

void TutorialScript::RealButton(TutorialStep stepSlot, std::string logStep) {
  State::EndCallback& end = NewEndAction();
  const std::weak_ptr<TutorialScript> weak = weak_from_this();
  m_machine.EnqueueState(
      [self = shared_from_this(), weak, stepSlot, logStep = std::move(logStep), endAction = &end] {
        TutorialStepBase* step = self->Step(stepSlot);
        if (step == nullptr)
          return;
        // With the overlay hidden, the player can reach the real button under it.
        if (TutorialUI* ui = self->UI())
          ui->CloseTutorial();
        step->AddListener([weak, logStep, endAction] {
          const auto script = weak.lock();
          if (!script)
            return;
          // The overlay is back before the state ends, so the next state finds it open.
          if (TutorialUI* shown = script->UI())
            shown->OpenTutorial();
          script->Controller().SendTutorialLog(logStep);
          Run(*endAction);
        });
      },
      end, 0);
}

void TutorialScript::NPCDialog(TutorialNPCIcon icon, TutorialNPCAnimationType enter,
                               bool autoFadeOut, std::vector<std::string> dialogKeys) {
  State::EndCallback& end = NewEndAction();
  const std::weak_ptr<TutorialScript> weak = weak_from_this();
  m_machine.EnqueueState(
      [self = shared_from_this(), weak, icon, enter, autoFadeOut,
       dialogKeys = std::move(dialogKeys), endAction = &end] {
        TutorialUI* ui = self->UI();
        if (ui == nullptr)
          return;
        // Resets the cover first, because an earlier hint may have changed it.
        ui->SetDefaultBlackBackground();
        ui->ShowNPCDialog(
            icon, enter, autoFadeOut,
            [weak, endAction] {
              if (const auto script = weak.lock())
                Run(*endAction);
            },
            kNPCNameKey, dialogKeys);
      },
      end, 0);
}

// No end action is involved, so nothing here waits for the player. The state holds what `action`
// captured and no reference to this script.
void TutorialScript::Immediate(Action action) {
  m_machine.EnqueueState(std::move(action), 0);
}

// A state with no action whose start delay is the whole wait: the default of 2000 holds the queue
// for two seconds.
void TutorialScript::Pause(int milliseconds) {
  m_machine.EnqueueState(nullptr, milliseconds);
}

}  // namespace game
