/*
 * Keeps the mailbox button's hint in step with the cached mails and opens the mailbox page. The
 * hint is worked out once at init and again at each received-mails event, until the subscription
 * is given back on destroy.
 */
#include "src/social/MailEntrance.h"

#include <algorithm>

#include "platform/ui/ComponentRegistry.h"
#include "src/framework/EventModule.h"
#include "src/framework/GameCore.h"
#include "src/framework/ui/UIModule.h"
#include "src/network/GameDataModule.h"

namespace game {

void MailEntrance::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  registry.Declare<MailEntrance>("MailEntrance")
      .Reference("m_button", &MailEntrance::m_button)
      .Reference("_hint", &MailEntrance::_hint);
}

void MailEntrance::OnInit() {
  // The flag keeps a repeated init from subscribing twice. It is set only when the event module
  // was there, so a later init can still subscribe.
  if (!m_subscribed) {
    if (EventModule* events = GameCore::Event()) {
      events->Subscribe(EventType::OnReceivedMails,
                        EventModule::EventHandle::Bind<&MailEntrance::OnReceivedMails>(this),
                        false);
      m_subscribed = true;
    }
  }
  // Checked at once, because mails cached before the subscription would otherwise not show until
  // the next event.
  CheckHasNotReadEmail();
}

void MailEntrance::OnDestroy() {
  if (m_subscribed) {
    if (EventModule* events = GameCore::Event())
      events->Unsubscribe(EventType::OnReceivedMails,
                          EventModule::EventHandle::Bind<&MailEntrance::OnReceivedMails>(this));
    m_subscribed = false;
  }
  EntranceButton::OnDestroy();
}

void MailEntrance::OnReceivedMails(const EventArgs&) {
  CheckHasNotReadEmail();
}

void MailEntrance::CheckHasNotReadEmail() {
  const GameDataModule* model = GameCore::GameData();
  bool waiting = false;
  if (model != nullptr) {
    const auto rewards = model->GetAllMails(MailType::reward);
    const auto notices = model->GetAllMails(MailType::notification);
    // A reward mail counts until it is claimed, even if it was already read, while a notification
    // counts until it is read. Without a model the hint is off.
    waiting =
        std::any_of(rewards.begin(), rewards.end(), [](const auto& m) { return !m->isTakeOut; }) ||
        std::any_of(notices.begin(), notices.end(), [](const auto& m) { return !m->isRead; });
  }
  SetHintActive(waiting);
}

void MailEntrance::OpenEntrance() {
  if (UIModule* pages = GameCore::UI())
    pages->OpenUI(UIPageType::MailUI, {}, true, UIPauseMode::Hide);
}

}  // namespace game
