#pragma once

#include <memory>

#include "src/startup/StartupModules.h"

namespace game {

class FiniteStateMachine;

// The loading sequence of the loading screen: services and language file, remote content,
// the seven data tables, the sound clips; each step fills a quarter of the bar.
class LoadingSequence {
 public:
  LoadingSequence() = delete;

  static std::shared_ptr<FiniteStateMachine> CreateLoadingSequence(StartupModules modules = {});
};

}  // namespace game
