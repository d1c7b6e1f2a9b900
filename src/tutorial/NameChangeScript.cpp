/*
 * Queues the second tutorial part: a click step that ends when the name change has opened, a
 * button step, then a greeting. Both variants share the two middle steps and differ in the
 * greeting, which is a guide dialog when testing and otherwise text on the tutorial UI followed by
 * a pause. The greeting comes last because it uses the name stored by then.
 */
#include "src/tutorial/NameChangeScript.h"

#include <memory>
#include <string>
#include <vector>

#include "src/framework/FormatArg.h"
#include "src/framework/I18N.h"
#include "src/network/PlayerDataController.h"
#include "src/tutorial/TutorialController.h"
#include "src/tutorial/TutorialScript.h"
#include "src/tutorial/TutorialUI.h"

namespace game {

namespace {
constexpr const char* kGreeting = "^tutorial2_dialog_2";

// The greeting with the player's name as an argument, never read as a format.
std::string Greeting() {
  const FormatArg name[] = {FormatArg(PlayerDataController::Name())};
  const I18N* i18n = I18N::instance();
  // Without a translation table the bare key is shown instead of a text.
  return i18n ? i18n->getValue(kGreeting, name) : std::string(kGreeting);
}
}  // namespace

void NameChangeScript::Enqueue(TutorialScript& script, bool _isATesting) {
  TutorialController* controller = &script.Controller();
  if (_isATesting) {
    script.NPCDialog(TutorialNPCIcon::Boy_1_Encourage, TutorialNPCAnimationType::None, true,
                     {"^tutorial2_dialog_1"});
  }
  script.ClickEndsOnEvent(TutorialStep::Step1, "Clicked_Name_Edit", EventType::OpenedNameChange);
  script.RealButton(TutorialStep::Step3, "Changed_Name");
  if (_isATesting) {
    GreetByName(script);
    return;
  }
  script.Immediate([controller] {
    if (TutorialUI* ui = controller->UI()) {
      ui->SetDefaultBlackBackground();
      // The name is read inside the callback; reading it while queuing would greet the player by
      // the old one.
      ui->SetStringKey(kGreeting, {FormatArg(PlayerDataController::Name())});
    }
  });
  script.Pause();
}

void NameChangeScript::GreetByName(TutorialScript& script) {
  // The callback belongs to the script and is held here by reference, so the lambdas below can
  // carry its address.
  State::EndCallback& end = script.NewEndAction();
  const std::weak_ptr<TutorialScript> weak = script.weak_from_this();
  script.Machine().EnqueueState(
      [self = script.shared_from_this(), weak, endAction = &end] {
        TutorialUI* ui = self->UI();
        if (ui == nullptr)
          return;
        ui->SetDefaultBlackBackground();
        // The dialog's callback holds the script weakly and checks that before it follows the raw
        // pointer. An empty end action is skipped.
        ui->ShowNPCDialog(TutorialNPCIcon::Boy_1_Celebrate, TutorialNPCAnimationType::Fade_In, true,
                          [weak, endAction] {
                            if (weak.lock() && *endAction)
                              (*endAction)();
                          },
                          TutorialScript::kNPCNameKey, {Greeting()});
      },
      end, 0);
}

}  // namespace game
