/*
 * Builds the queue of loading steps in running order and returns it unstarted, leaving StartFSM to
 * the caller.
 */
#include "src/startup/LoadingSequence.h"

#include "src/framework/FiniteStateMachine.h"
#include "src/startup/HotfixTask.h"
#include "src/startup/InitTask.h"
#include "src/startup/LoadAssetTask.h"
#include "src/startup/LoadTableTask.h"

namespace game {

std::shared_ptr<FiniteStateMachine> LoadingSequence::CreateLoadingSequence(StartupModules modules) {
  auto fsm = std::make_shared<FiniteStateMachine>();
  fsm->CreateFSM();
  fsm->EnqueueState(std::make_shared<InitTask>());
  fsm->EnqueueState(std::make_shared<HotfixTask>());
  // The caller's modules go to the last two steps, which resolve them on starting; the first two
  // use their own defaults.
  fsm->EnqueueState(std::make_shared<LoadTableTask>(modules));
  fsm->EnqueueState(std::make_shared<LoadAssetTask>(modules));
  return fsm;
}

}  // namespace game
