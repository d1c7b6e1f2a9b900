#pragma once

#include "src/framework/EventArgs.h"
#include "src/slot/EntranceButton.h"

namespace ui {
class ComponentRegistry;
}

namespace game {

// The main screen's button to the mailbox: its hint is on while a reward waits to be claimed
// or a message is unread, and follows every mail change the model announces.
class MailEntrance : public EntranceButton {
 public:
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  void CheckHasNotReadEmail();

 protected:
  void OnInit() override;
  void OpenEntrance() override;
  void OnDestroy() override;

 private:
  void OnReceivedMails(const EventArgs& args);

  bool m_subscribed = false;
};

}  // namespace game
