/*
 * Builds and runs the tutorial's parts as state machines. Each Create function makes a machine,
 * lets a script queue its steps into it and returns it; Play then starts it and waits for its end.
 * The name change and slot parts raise the saved progress once their machine has finished, while
 * the house part and the ending leave it alone here. The ending shows a reward alert and then runs
 * the caller's follow-up.
 */
#include "src/tutorial/TutorialController.h"

#include <utility>
#include <vector>

#include "platform/engine/Log.h"
#include "src/framework/CompositeFormat.h"
#include "src/framework/DataTableModule.h"
#include "src/framework/Enums.h"
#include "src/framework/Extension.h"
#include "src/framework/I18N.h"
#include "src/framework/IAP_product.h"
#include "src/framework/ui/AlertPopup.h"
#include "src/network/PlayerDataController.h"
#include "src/startup/FirebaseManager.h"
#include "src/tutorial/FirstBuildingScript.h"
#include "src/tutorial/NameChangeScript.h"
#include "src/tutorial/SlotMachineScript.h"
#include "src/tutorial/TutorialScript.h"
#include "src/tutorial/TutorialType.h"
#include "src/tutorial/TutorialUI.h"

namespace game {

namespace {
// These rows supply only the icons. The amounts in the alert come from the constants below, so a
// change to the product table does not change the numbers shown.
constexpr int32_t kRewardCoinsProduct = 7;
constexpr int32_t kRewardEnergyProduct = 1;
constexpr int64_t kRewardCoins = 1000000;
constexpr int64_t kRewardEnergy = 50;

// A missing row shows no icon rather than stopping the end.
std::string ProductIcon(int32_t id) {
  const DataTableModule* tables = DataTableModule::Active();
  const auto* products = tables ? tables->GetDataTable<IAP_product>() : nullptr;
  const auto row = products ? products->GetDataRow(id) : nullptr;
  if (!row) {
    engine::Log::Warning("IAP_product row " + std::to_string(id) + " is missing");
    return {};
  }
  return row->ProductIcon();
}

// Without a language module the key itself is returned, so the text stays visible as a raw key
// rather than empty.
std::string Translate(const std::string& key) {
  const I18N* i18n = I18N::instance();
  return i18n ? i18n->getValue(key) : key;
}

std::string Amount(int64_t amount) {
  return CompositeFormat::Format("x {0}", {FormatArg(Extension::InStandard(amount))});
}
}  // namespace

TutorialController::TutorialController(const engine::Ref<TutorialUI>& tutorialUI)
    : m_tutorialUI(tutorialUI), m_tutorialDictionary(TutorialStepBase::RegisteredTutorialSteps()) {}

void TutorialController::SendTutorialLog(const std::string& step) {
  FirebaseManager::LogABEvent(TUTORIAL, kStepParameter, step, Enums::ABTestingType::Tutorial);
}

// CreateFSM has already run when the machine is handed out, so callers can queue steps at once.
std::unique_ptr<FiniteStateMachine> TutorialController::NewMachine() {
  auto machine = std::make_unique<FiniteStateMachine>();
  machine->CreateFSM();
  return machine;
}

// Taking the machine by value keeps it in this coroutine's frame until the run ends. With a
// reference, the caller's temporary could be gone while steps are still waiting.
engine::Task<> TutorialController::Play(std::unique_ptr<FiniteStateMachine> machine) {
  engine::Task<> run = machine->StartFSM();
  co_await run;
}

// Progress only moves up: with 3 saved, a replay that asks for 2 changes nothing.
void TutorialController::RaiseProgressTo(int32_t progress) {
  if (PlayerDataController::TutorialProgress() < progress)
    PlayerDataController::SetTutorialProgress(progress);
}

// Each awaited task is named, not a temporary of the co_await: GCC 12 destroys such
// temporaries twice.
engine::Task<> TutorialController::PlayBuildHouseTutorial(bool _isATesting) {
  engine::Task<> script = Play(CreateBuildHouseProcedures(_isATesting));
  co_await script;
}

engine::Task<> TutorialController::PlayNameChangeTutorial(bool _isATesting) {
  engine::Task<> script = Play(CreateNameChangeProcedures(_isATesting));
  co_await script;
  // Reached only after the whole script has ended. A run that is abandoned or throws midway leaves
  // the saved progress as it was.
  RaiseProgressTo(static_cast<int32_t>(TutorialType::NameChange));
}

engine::Task<> TutorialController::PlaySlotTutorial(bool _isATesting) {
  engine::Task<> script = Play(CreateSlotProcedures(_isATesting));
  co_await script;
  RaiseProgressTo(static_cast<int32_t>(TutorialType::SlotMachine));
}

// Both callbacks are moved along into the machine's steps, so they stay valid after the caller's
// own copies are gone.
engine::Task<> TutorialController::DelayEndTutorial(std::function<void()> confirmAction,
                                                    std::function<void()> afterShown) {
  engine::Task<> script =
      Play(CreateEndTutorialProcedures(std::move(confirmAction), std::move(afterShown)));
  co_await script;
}

std::unique_ptr<FiniteStateMachine> TutorialController::CreateBuildHouseProcedures(
    bool _isATesting) {
  // Nothing plays while the steps are being queued; the machine starts in Play.
  auto machine = NewMachine();
  auto script = TutorialScript::Create(*this, *machine, TutorialType::CreateFirstBuilding);
  FirstBuildingScript::Enqueue(*script, _isATesting);
  return machine;
}

std::unique_ptr<FiniteStateMachine> TutorialController::CreateNameChangeProcedures(
    bool _isATesting) {
  auto machine = NewMachine();
  auto script = TutorialScript::Create(*this, *machine, TutorialType::NameChange);
  NameChangeScript::Enqueue(*script, _isATesting);
  return machine;
}

std::unique_ptr<FiniteStateMachine> TutorialController::CreateSlotProcedures(bool _isATesting) {
  auto machine = NewMachine();
  auto script = TutorialScript::Create(*this, *machine, TutorialType::SlotMachine);
  SlotMachineScript::Enqueue(*script, _isATesting);
  return machine;
}

// The reward alert, then the overlay's hide so that its button can be pressed.
std::unique_ptr<FiniteStateMachine> TutorialController::CreateEndTutorialProcedures(
    std::function<void()> confirmAction, std::function<void()> afterShown) {
  auto machine = NewMachine();
  // The ending is no numbered part of its own, hence None, and no progress is raised after it.
  auto script = TutorialScript::Create(*this, *machine, TutorialType::None);
  // Icons, amounts and translations are worked out inside the callback, so they reflect the tables
  // and language at the moment the alert opens, not when the machine was built.
  script->AlertEndsWhenShown([confirmAction = std::move(confirmAction)] {
    // Icons and amounts are matched by position, coins first and energy second, so both lists must
    // keep the same order. The reward word is translated here because it is wrapped in a colour
    // tag and is no longer a bare key; the other texts are passed as keys.
    AlertPopup::OpenWithInfoAndItems(
        {"^tutorial_end_dialog_4", "^tutorial_end_dialog_5"},
        {ProductIcon(kRewardCoinsProduct), ProductIcon(kRewardEnergyProduct)},
        {Amount(kRewardCoins), Amount(kRewardEnergy)}, "^text_congrats",
        CompositeFormat::Format("<color=#FF6860>{0}</color>",
                                {FormatArg(Translate("^text_reward"))}),
        "^text_yeah!", confirmAction);
  });
  // Queued after the alert step, so the follow-up runs once the alert is shown and does not wait
  // for its button.
  script->Immediate(std::move(afterShown));
  return machine;
}

}  // namespace game
