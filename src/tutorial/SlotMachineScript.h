#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Ref.h"
#include "src/framework/EventModule.h"
#include "src/tutorial/TutorialStep.h"

namespace game {

class SlotTabPage;
class TutorialController;
class TutorialScript;
class TutorialUI;

// The tutorial's third part on the real slot page: eighteen spins whose results are chosen
// in advance, two attacks on made-up cities and a raid of three digs, each a return trip to
// the target-city page. The server's switch for extra steps adds a note before the first
// attack and before the raid.
class SlotMachineScript : public std::enable_shared_from_this<SlotMachineScript> {
 public:
  static void Enqueue(TutorialScript& script, bool _isATesting);

 private:
  // A spin prepared with `condition` and `attackType` (0 none, 1 first attack or the raid,
  // 2 second attack), ending on the slot's next tutorial event.
  struct Spin {
    const char* condition;
    int32_t attackType;
    const char* logStep;
    std::vector<std::string> hintLine;  // empty: no line
  };

  SlotMachineScript(TutorialScript& script, bool _isATesting);

  void EnqueueAll();
  void EnqueueSpin(const Spin& spin);
  // A hint on a control of the target-city page, ending on its tutorial event.
  void EnqueueTargetStep(TutorialStep step, const char* logStep, bool showBlack,
                         bool duplicateChildren, std::vector<std::string> hintLine = {});
  void EnqueueFirstAttack();
  void EnqueueAttackNote();
  void EnqueueRaidNote();

  // While the first attack waits, an alert or the revenge list hides the whole overlay
  // and its closing brings it back.
  void SubscribeOtherUI();
  void UnsubscribeOtherUI();
  TutorialUI* UI() const;

  TutorialScript& m_script;
  TutorialController& m_controller;
  const bool m_isATesting;
  const bool m_extraSteps;
  engine::Ref<SlotTabPage> slotPage;
  EventModule::EventHandle OnClickOtherUI;
  EventModule::EventHandle OnCloseOtherUI;
};

}  // namespace game
