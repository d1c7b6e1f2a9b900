#pragma once

#include <functional>

#include "src/startup/TaskState.h"

namespace game {

// The provider step that opens the sign-in sequence: it waits until the sign-in its button
// started reports the account ready, then lets the sequence go on.
class LoginTask : public TaskState {
 protected:
  explicit LoginTask(std::function<bool()> isLoginReady);

  void StartTask() override {}
  bool OnUpdate() override;
  CompleteStatusType OnComplete() override { return CompleteStatusType::Continue; }

 private:
  std::function<bool()> m_isLoginReady;
};

}  // namespace game
