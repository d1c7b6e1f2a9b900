#pragma once

#include "platform/engine/Component.h"

namespace game {

// Maps the system back key onto the dialog stack: a press closes the top page as its own
// close button would, unless the switch is off, the tutorial runs, no page is open, or the
// loading overlay is on top.
class KeyCodeManager : public engine::Component {
 public:
  explicit KeyCodeManager(bool enableBackButton = false) : m_enableBackButton(enableBackButton) {}

  bool BackButtonEnabled() const { return m_enableBackButton; }

 protected:
  void Update() override;

 private:
  void HandleBackButtonEvent();
  bool ConditionCheck() const;

  bool m_enableBackButton;  // a scene setting; nothing changes it at run time
};

}  // namespace game
