/*
 * Queues the slot machine part of the tutorial: a hint on the slot tab, then eighteen spins with
 * fixed conditions, with the attack and raid steps placed after the spins that lead to them. One
 * shared object holds the slot page, the two settings and the event handles, and the queued
 * callbacks keep it alive until they are dropped. The order of the calls in EnqueueAll is the
 * order of play. Around the first attack the object also listens for other windows, to hide and
 * show the overlay.
 */
#include "src/tutorial/SlotMachineScript.h"

#include <utility>

#include "platform/engine/Log.h"
#include "src/framework/Enums.h"
#include "src/framework/GameCore.h"
#include "src/framework/GameUtility.h"
#include "src/framework/UIController.h"
#include "src/framework/ui/AlertPopup.h"
#include "src/slot/SlotTabPage.h"
#include "src/slot/TabButtonGroup.h"
#include "src/slot/TabPageController.h"
#include "src/tutorial/TutorialController.h"
#include "src/tutorial/TutorialScript.h"
#include "src/tutorial/TutorialUI.h"

namespace game {

namespace {
constexpr int32_t kSlotTab = 3;

SlotTabPage* FindSlotPage() {
  UIController* controller = UIController::Instance();
  TabPageController* tabs = controller ? controller->TabPage() : nullptr;
  // The cast turns both a missing tab and a page of another type into null, so one check covers
  // the two cases.
  auto* page = dynamic_cast<SlotTabPage*>(tabs ? tabs->GetSpecificTabPage(kSlotTab) : nullptr);
  if (page == nullptr)
    engine::Log::Error("tutorial slot part: no slot page on tab 3; spins are not prepared");
  return page;
}
}  // namespace

void SlotMachineScript::Enqueue(TutorialScript& script, bool _isATesting) {
  // Creating and queuing are separate steps because EnqueueAll calls shared_from_this, which needs
  // a shared_ptr that already owns the object. This local pointer ends with the function; the
  // copies in the queued callbacks then keep the object.
  std::shared_ptr<SlotMachineScript> context(new SlotMachineScript(script, _isATesting));
  context->EnqueueAll();
}

SlotMachineScript::SlotMachineScript(TutorialScript& script, bool _isATesting)
    : m_script(script),
      m_controller(script.Controller()),
      m_isATesting(_isATesting),
      m_extraSteps(GameUtility::FetchSystemParamInBool(Enums::SystemParam::ExtraStepInTutorial)),
      slotPage(FindSlotPage()) {}

TutorialUI* SlotMachineScript::UI() const {
  // The UI is looked up on each call instead of being stored. It can be null, so callers test it.
  return m_controller.UI();
}

void SlotMachineScript::EnqueueAll() {
  const auto self = shared_from_this();
  // The two handles are kept by this object, so a strong pointer inside them would form a cycle
  // and it would never be freed. The step callbacks below take the strong one.
  const std::weak_ptr<SlotMachineScript> weak = self;
  OnClickOtherUI = EventModule::EventHandle::FromFunction([weak](const EventArgs&) {
    const auto script = weak.lock();
    if (TutorialUI* ui = script ? script->UI() : nullptr)
      ui->CloseTutorial();
  });
  OnCloseOtherUI = EventModule::EventHandle::FromFunction([weak](const EventArgs&) {
    const auto script = weak.lock();
    if (TutorialUI* ui = script ? script->UI() : nullptr)
      ui->OpenTutorial();
  });
  if (m_isATesting) {
    m_script.NPCDialog(TutorialNPCIcon::Boy_1_Encourage, TutorialNPCAnimationType::Slide_In_Left,
                       true, {"^tutorial3_dialog_1_1", "^tutorial3_dialog_1_2"});
  }
  TutorialScript::Hint slotTab;
  slotTab.step = TutorialStep::Step1;
  slotTab.logStep = "Clicked_Slot_Tab";
  slotTab.before = [self] {
    if (TutorialUI* ui = self->UI()) {
      ui->SetStringKeys({"^tutorial3_dialog_1_1", "\n\n", "^tutorial3_dialog_1_2"});
      ui->SetDefaultText();
    }
  };
  // The tab bar stays away until the account exists.
  slotTab.onTap = [] {
    UIController* controller = UIController::Instance();
    if (TabButtonGroup* bar = controller ? controller->TabBtnGroup() : nullptr)
      bar->Pause();
  };
  m_script.HintEndsOnEvent(std::move(slotTab));
  if (m_isATesting) {
    m_script.NPCDialog(TutorialNPCIcon::Boy_1_Encourage, TutorialNPCAnimationType::Fade_In, true,
                       {"^tutorial3_dialog_2"});
  }

  // The fields are the condition, the attack type, the log name and the hint keys. The first two
  // go to the slot page when the step begins.
  EnqueueSpin({"TwoCoinBag", 0, "Spin_1", {"^tutorial3_dialog_2"}});
  EnqueueSpin({"CoinBag", 0, "Spin_2", {}});
  EnqueueSpin({"Coin", 0, "Spin_3", {}});
  EnqueueSpin({"Attack", 1, "Spin_4", {}});
  // The note has to stand between the spin and the attack it explains. Without the extra steps the
  // attack follows the spin directly.
  if (m_extraSteps)
    EnqueueAttackNote();
  EnqueueFirstAttack();
  // Log names count within a spin: Spin_4_2 is the attack step queued above and Spin_4_3 is this
  // one, both following the fourth spin.
  EnqueueTargetStep(TutorialStep::Step4, "Spin_4_3", false, true);

  EnqueueSpin({"OneCoinBag", 0, "Spin_5", {}});
  EnqueueSpin({"Defense", 0, "Spin_6", {}});
  EnqueueSpin({"TwoCoin", 0, "Spin_7", {}});
  EnqueueSpin({"Energy", 0, "Spin_8", {}});
  if (m_isATesting) {
    m_script.NPCDialog(TutorialNPCIcon::Boy_1_Encourage, TutorialNPCAnimationType::Slide_In_Left,
                       true, {"^tutorial3_dialog_3_1", "^tutorial3_dialog_3_2"});
  }
  EnqueueSpin({"CoinBag", 0, "Spin_9", {"^tutorial3_dialog_3_1", "\n", "^tutorial3_dialog_3_2"}});
  EnqueueSpin({"OneCoin", 0, "Spin_10", {}});
  EnqueueSpin({"Attack", 2, "Spin_11", {}});
  // The second attack uses plain target steps with a black cover and a line, so the window events
  // are not subscribed again.
  EnqueueTargetStep(TutorialStep::Step5, "Spin_11_2", true, false, {"^tutorial3_dialog_attack2"});
  EnqueueTargetStep(TutorialStep::Step4, "Spin_11_3", false, true);

  EnqueueSpin({"Coin", 0, "Spin_12", {}});
  EnqueueSpin({"OneCoinBag", 0, "Spin_13", {}});
  EnqueueSpin({"Raid", 1, "Spin_14", {}});
  if (m_extraSteps)
    EnqueueRaidNote();
  // A raid takes four target steps after its spin, and the log names Spin_14_2 to Spin_14_5 follow
  // the order in which they are queued.
  EnqueueTargetStep(TutorialStep::Step5, "Spin_14_2", true, false, {"^tutorial3_dialog_raid"});
  EnqueueTargetStep(TutorialStep::Step3, "Spin_14_3", true, false);
  EnqueueTargetStep(TutorialStep::Step6, "Spin_14_4", true, false);
  EnqueueTargetStep(TutorialStep::Step4, "Spin_14_5", false, true);

  EnqueueSpin({"CoinBag", 0, "Spin_15", {}});
  EnqueueSpin({"OneCoin", 0, "Spin_16", {}});
  EnqueueSpin({"TwoCoin", 0, "Spin_17", {}});
  EnqueueSpin({"OneCoinBag", 0, "Spin_18", {}});
}

// Spins with a line show it on a black cover, the others on a clear one. The line is set
// where it stands: the tap on the previous hint has cleared it.
void SlotMachineScript::EnqueueSpin(const Spin& spin) {
  TutorialScript::Hint hint;
  hint.step = TutorialStep::Step2;
  hint.logStep = spin.logStep;
  // Spin_1 and Spin_9 carry keys and so get the black cover; the other sixteen spins have an empty
  // list.
  hint.showBlack = !spin.hintLine.empty();
  hint.duplicateChildren = true;
  // The fields are copied because the spin is a temporary of the caller, gone before this callback
  // runs.
  hint.before = [self = shared_from_this(), condition = std::string(spin.condition),
                 attackType = spin.attackType, line = spin.hintLine] {
    // The outcome is prepared as the step begins, before the player can answer the hint. If the
    // page was not found, this is skipped and the hint is still shown.
    if (SlotTabPage* page = self->slotPage.Get())
      page->SetupTutorialSpin(condition, attackType);
    if (TutorialUI* ui = self->UI(); ui && !line.empty())
      ui->SetStringKeys(line);
  };
  m_script.HintEndsOnEvent(std::move(hint));
}

void SlotMachineScript::EnqueueTargetStep(TutorialStep step, const char* logStep, bool showBlack,
                                          bool duplicateChildren,
                                          std::vector<std::string> hintLine) {
  TutorialScript::Hint hint;
  hint.step = step;
  hint.logStep = logStep;
  hint.showBlack = showBlack;
  hint.duplicateChildren = duplicateChildren;
  // With no keys the callback stays unset, so this step does not touch the hint text.
  if (!hintLine.empty()) {
    hint.before = [self = shared_from_this(), line = std::move(hintLine)] {
      if (TutorialUI* ui = self->UI())
        ui->SetStringKeys(line);
    };
  }
  m_script.HintEndsOnEvent(std::move(hint));
}

// The only state whose cover lets taps through: the player may also open the revenge list
// or the change-target hint, which hide the overlay while they are open.
void SlotMachineScript::EnqueueFirstAttack() {
  TutorialScript::Hint hint;
  hint.step = TutorialStep::Step3;
  hint.logStep = "Spin_4_2";
  hint.showBlack = false;
  hint.duplicateChildren = true;
  hint.before = [self = shared_from_this()] {
    // Listening begins with the step and ends in its tap callback below. The input setting is
    // paired in the same way: CloseInteractable here, OpenInteractable there.
    self->SubscribeOtherUI();
    if (TutorialUI* ui = self->UI()) {
      ui->SetDefaultBackground();
      ui->CloseInteractable();
    }
  };
  hint.onTap = [self = shared_from_this()] {
    if (TutorialUI* ui = self->UI()) {
      ui->OpenInteractable();
      ui->ClearNPCDialog();  // the attack note of the extra steps, shrunk, stays until now
    }
    self->UnsubscribeOtherUI();
  };
  m_script.HintEndsOnEvent(std::move(hint));
}

void SlotMachineScript::EnqueueAttackNote() {
  if (m_isATesting) {
    m_script.NPCDialog(TutorialNPCIcon::Boy_1_Greet, TutorialNPCAnimationType::Slide_In_Left, false,
                       {"^tutorial3_attack_popup"});
    // The same key is shown again with the slide-out animation, in a state of its own after the
    // dialog. Unlike the raid note, this one remains on screen during the next step.
    m_script.Immediate([self = shared_from_this()] {
      if (TutorialUI* ui = self->UI()) {
        ui->ShowNPCDialogDirect(TutorialNPCIcon::Boy_1_Greet, true,
                                TutorialNPCAnimationType::Slide_Out_Left,
                                TutorialScript::kNPCNameKey, {"^tutorial3_attack_popup"});
      }
    });
    return;
  }
  // The alert must be on screen before the button step, which is why this state ends when it is
  // shown and the button is queued after it.
  m_script.AlertEndsWhenShown(
      [] { AlertPopup::Open("^text_attack", "^tutorial3_attack_popup", "^text_yeah!", nullptr); });
  m_script.RealButton(TutorialStep::Step7, "Spin_4_AttackPopup");
}

void SlotMachineScript::EnqueueRaidNote() {
  if (m_isATesting) {
    m_script.NPCDialog(TutorialNPCIcon::Boy_1_Greet, TutorialNPCAnimationType::Slide_In_Left, true,
                       {"^tutorial3_raid_popup"});
    return;
  }
  m_script.AlertEndsWhenShown(
      [] { AlertPopup::Open("^text_trespass", "^tutorial3_raid_popup", "^text_yeah!", nullptr); });
  m_script.RealButton(TutorialStep::Step7, "Spin_14_RaidPopup");
}

void SlotMachineScript::SubscribeOtherUI() {
  EventModule* events = GameCore::Event();
  if (events == nullptr)
    return;
  // The names run crosswise to the effect: an opened window calls OnClickOtherUI, which closes the
  // tutorial overlay, and a closed window calls OnCloseOtherUI, which opens it again.
  events->Subscribe(EventType::OpenedAlert, OnClickOtherUI, false);
  events->Subscribe(EventType::OpenedRevengeList, OnClickOtherUI, false);
  events->Subscribe(EventType::CloseAlert, OnCloseOtherUI, false);
  events->Subscribe(EventType::CloseRevengeList, OnCloseOtherUI, false);
}

void SlotMachineScript::UnsubscribeOtherUI() {
  EventModule* events = GameCore::Event();
  if (events == nullptr)
    return;
  // These four pairs mirror SubscribeOtherUI, with the same handles. A pair added there is needed
  // here too, or its handle would go on reacting after the first attack.
  events->Unsubscribe(EventType::OpenedAlert, OnClickOtherUI);
  events->Unsubscribe(EventType::OpenedRevengeList, OnClickOtherUI);
  events->Unsubscribe(EventType::CloseAlert, OnCloseOtherUI);
  events->Unsubscribe(EventType::CloseRevengeList, OnCloseOtherUI);
}

}  // namespace game
