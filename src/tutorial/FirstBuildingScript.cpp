/*
 * Queues the steps of the first tutorial part on the script: a hint that ends on an event, a hint
 * that ends on a tap, then closing words. The testing variant speaks through guide dialogs before
 * and after the hints, while the normal one writes its closing text to the tutorial UI and pauses.
 * Texts are set in callbacks that ask the controller for the UI when they run and do nothing if
 * there is none.
 */
#include "src/tutorial/FirstBuildingScript.h"

#include "src/network/PlayerDataController.h"
#include "src/tutorial/TutorialController.h"
#include "src/tutorial/TutorialScript.h"
#include "src/tutorial/TutorialUI.h"

namespace game {

namespace {
constexpr float kEntryLineHeight = 0.88f;
}

void FirstBuildingScript::Enqueue(TutorialScript& script, bool _isATesting) {
  TutorialController* controller = &script.Controller();
  if (_isATesting) {
    script.NPCDialog(TutorialNPCIcon::Boy_1_Greet, TutorialNPCAnimationType::Slide_In_Left, true,
                     {"^tutorial1_dialog_1_1", "^tutorial1_dialog_1_2"});
  }

  TutorialScript::Hint openList;
  openList.step = TutorialStep::Step2;
  openList.logStep = "Show_Build_List";
  openList.before = [controller] {
    if (TutorialUI* ui = controller->UI()) {
      ui->SetStringKeys({"^tutorial1_dialog_1_1", "\n\n", "^tutorial1_dialog_1_2"});
      ui->SetDefaultText();
    }
  };
  script.HintEndsOnEvent(std::move(openList));

  TutorialScript::Hint build;
  build.step = TutorialStep::Step3;
  build.logStep = "Built_First_Building";
  build.before = [controller] {
    if (TutorialUI* ui = controller->UI()) {
      ui->SetStringKey("^tutorial1_dialog_2");
      ui->SetCustomText(kEntryLineHeight);
    }
  };
  // The entry has built the house by now: a restart from here plays the name part next.
  build.onTap = [] {
    // Progress is only raised here: a stored value above None stays, so playing this part again
    // cannot set a later one back.
    if (PlayerDataController::TutorialProgress() <= static_cast<int32_t>(TutorialType::None))
      PlayerDataController::SetTutorialProgress(
          static_cast<int32_t>(TutorialType::CreateFirstBuilding));
  };
  script.HintEndsOnTap(std::move(build));

  if (_isATesting) {
    script.NPCDialog(TutorialNPCIcon::Boy_1_Encourage, TutorialNPCAnimationType::None, false,
                     {"^text_great!", "^tutorial1_dialog_3"});
    // The dialog is the last state of the testing variant; the text and the pause below belong to
    // the normal one.
    return;
  }
  script.Immediate([controller] {
    if (TutorialUI* ui = controller->UI()) {
      ui->SetDefaultBlackBackground();
      ui->SetStringKeys({"^text_great!", "\n", "^tutorial1_dialog_3"});
      ui->SetDefaultText();
    }
  });
  script.Pause();
}

}  // namespace game
