/*
 * Fills the two mailbox lists from the cached mails and turns taps on rows and buttons into calls
 * on the game-data model. Opening, resuming, a tab's action and the mail event all end in one of
 * the two Show methods, which read the cache again, set the shared buttons and swap the visible
 * list. m_currentPage ties these paths together: it picks the kind that an event redraws, the kind
 * a delete applies to, and whether opening a mail marks it read. The event subscription starts in
 * OnOpen and must be dropped before the page goes, because it is bound to the raw object.
 */
#include "src/social/MailUI.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Toggle.h"
#include "src/framework/AudioModule.h"
#include "src/framework/Enums.h"
#include "src/framework/EventModule.h"
#include "src/framework/GameCore.h"
#include "src/framework/GameUtility.h"
#include "src/framework/StyledText.h"
#include "src/framework/ui/OptionsPopup.h"
#include "src/framework/ui/PageDeclaration.h"
#include "src/framework/ui/UIModule.h"
#include "src/network/GameDataModule.h"
#include "src/slot/PageToggleGroup.h"

namespace game {

namespace {

// Returns the array by value, so a Show method can move it into its list without touching the
// model's cache. With no model the array is empty, which the page shows like an empty mailbox.
MailCache::MailArray MailsOf(MailType type) {
  const GameDataModule* model = GameCore::GameData();
  return model != nullptr ? model->GetAllMails(type) : MailCache::MailArray{};
}

}  // namespace

MailUI::MailUI() : UIPageAnimator(UIPageType::MailUI, UICloseMode::Hide, UIPauseMode::Hide) {}

void MailUI::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  auto declaration = registry.Declare<MailUI>("MailUI");
  PageDeclaration::Settings(declaration);
  declaration.Reference("m_pageToggle", &MailUI::m_pageToggle)
      .Reference("m_giftScrollview", &MailUI::m_giftScrollview)
      .Reference("m_messageScrollview", &MailUI::m_messageScrollview)
      .Reference("m_noMail", &MailUI::m_noMail)
      .Reference("m_deleteAllBtn", &MailUI::m_deleteAllBtn)
      .Reference("m_getAllRewardBtn", &MailUI::m_getAllRewardBtn)
      .Reference("_alphaPanel", &MailUI::_alphaPanel);
}

void MailUI::OnInit() {
  UIPageAnimator::OnInit();
  // The handlers below capture this reference instead of the raw page and test it on each call, so
  // one that runs after the page is gone does nothing.
  engine::Ref<MailUI> self(this);
  if (PageToggleGroup* toggles = m_pageToggle.Get()) {
    // The order of the actions must match the values of MailSubPage, gifts at 0 and messages at 1,
    // because SelectPage uses the enum value as the toggle index.
    toggles->SetStaticToggles({[self] {
                                 if (MailUI* page = self.Get()) {
                                   // Recorded here as well as in RefreshPage, since a tap on a tab
                                   // comes straight to this action; a later mail event then
                                   // redraws the tab the player chose.
                                   page->m_currentPage = MailSubPage::GiftPage;
                                   page->ShowGiftMailpage();
                                 }
                               },
                               [self] {
                                 if (MailUI* page = self.Get()) {
                                   page->m_currentPage = MailSubPage::MessagePage;
                                   page->ShowMessageMailpage();
                                 }
                               }});
  }
  if (MailLoopScrollview* gifts = m_giftScrollview.Get()) {
    gifts->OnClickOpenMail = [self](const MailLoopScrollview::Mail& mail) {
      if (MailUI* page = self.Get())
        page->OnOpenMail(mail);
    };
    gifts->OnTakeReward = [self](const std::string& id) {
      if (MailUI* page = self.Get())
        page->OnTakeReward(id);
    };
  }
  // Messages get no OnTakeReward handler: single rewards are taken from the gift list alone.
  if (MailLoopScrollview* messages = m_messageScrollview.Get()) {
    messages->OnClickOpenMail = [self](const MailLoopScrollview::Mail& mail) {
      if (MailUI* page = self.Get())
        page->OnOpenMail(mail);
    };
  }
  // Both lists drive the same fade panel, so they share one scroll handler; a list that is not set
  // is passed over.
  for (MailLoopScrollview* list : {m_giftScrollview.Get(), m_messageScrollview.Get()}) {
    if (list == nullptr)
      continue;
    list->OnScroll = [self](ui::Vector2 position) {
      if (MailUI* page = self.Get())
        page->OnScroll(position);
    };
  }
  if (ui::Button* remove = m_deleteAllBtn.Get()) {
    remove->onClick.Add(*this, [self] {
      if (MailUI* page = self.Get())
        page->OnClickDeleteMails();
    });
  }
  if (ui::Button* takeAll = m_getAllRewardBtn.Get()) {
    takeAll->onClick.Add(*this, [self] {
      if (MailUI* page = self.Get())
        page->OnClickTakeAllRewards();
    });
  }
}

void MailUI::OnOpen(const std::any& data) {
  UIPageAnimator::OnOpen(data);
  // The flag keeps a second opening without a close in between from subscribing twice. It is set
  // only once the event module was there, so a later opening tries again if it was not.
  if (!m_subscribed) {
    if (EventModule* events = GameCore::Event()) {
      events->Subscribe(EventType::OnReceivedMails,
                        EventModule::EventHandle::Bind<&MailUI::OnUpdateMails>(this), false);
      m_subscribed = true;
    }
  }
  SelectPage(MailSubPage::GiftPage);
}

void MailUI::OnResume() {
  UIPageAnimator::OnResume();
  // Keeps the sub-page that was in use, where OnOpen goes back to the gifts: after a message's own
  // page closes, the messages are listed again.
  SelectPage(m_currentPage);
}

void MailUI::OnClose() {
  UIPageAnimator::OnClose();
  Unsubscribe();
}

void MailUI::OnDestroy() {
  // Covers a page destroyed without being closed first; after a close the flag is already down and
  // this does nothing.
  Unsubscribe();
  UIPageAnimator::OnDestroy();
}

void MailUI::Unsubscribe() {
  if (!m_subscribed)
    return;
  // The handle has to name the same method and object as the one given to Subscribe, or it would
  // not match that subscription.
  if (EventModule* events = GameCore::Event())
    events->Unsubscribe(EventType::OnReceivedMails,
                        EventModule::EventHandle::Bind<&MailUI::OnUpdateMails>(this));
  m_subscribed = false;
}

// The group only switches the other tab off; the named tab is switched on here and its
// sub-page listed afresh even when it was on already.
void MailUI::SelectPage(MailSubPage page) {
  const int index = static_cast<int>(page);
  if (PageToggleGroup* toggles = m_pageToggle.Get()) {
    toggles->SwitchToggle(index);
    // With fewer tabs than sub-pages no toggle is touched, yet the page is still listed below.
    if (static_cast<size_t>(index) < toggles->m_pageToggle.size()) {
      PageToggle* tab = toggles->m_pageToggle[static_cast<size_t>(index)].Get();
      if (ui::Toggle* toggle = tab != nullptr ? tab->Toggle() : nullptr; toggle && !toggle->IsOn())
        toggle->SetIsOn(true);  // runs the tab's action, which lists the page
    }
  }
  // Not left to the tab's action, which does not run when the tab is on already or when there is
  // no toggle group.
  RefreshPage(page);
}

// The event's arguments are not read: whatever mail changed, the visible sub-page is rebuilt from
// the cache.
void MailUI::OnUpdateMails(const EventArgs&) {
  RefreshPage(m_currentPage);
}

void MailUI::RefreshPage(MailSubPage page) {
  // Set before listing because OnOpenMail and the delete popup later read it to tell which kind of
  // mail is on show.
  m_currentPage = page;
  if (page == MailSubPage::MessagePage)
    ShowMessageMailpage();
  else
    ShowGiftMailpage();
}

// Everything the buttons need is worked out from the list before it is handed over. With three
// gifts, one of them read and taken and two untouched, both buttons take presses; with none,
// neither does. The tests dereference each mail, so the cached array must hold no null entry.
void MailUI::ShowGiftMailpage() {
  MailCache::MailArray list = MailsOf(MailType::reward);
  const bool anyUntaken =
      std::any_of(list.begin(), list.end(), [](const auto& mail) { return !mail->isTakeOut; });
  const bool anyRead =
      std::any_of(list.begin(), list.end(), [](const auto& mail) { return mail->isRead; });
  GameUtility::SetInteractable(m_getAllRewardBtn.Get(), anyUntaken);
  GameUtility::SetInteractable(m_deleteAllBtn.Get(), anyRead);
  // Taken before the move below, after which the local array no longer tells how many mails there
  // were.
  const bool empty = list.empty();
  if (MailLoopScrollview* gifts = m_giftScrollview.Get()) {
    gifts->Init();
    // The true asks for the scroll position to be reset, on a redraw caused by a mail event too.
    gifts->GenerateList(std::move(list), true);
  }
  GameUtility::SetObjectActive(m_noMail, empty);
  GameUtility::SetObjectActive(m_giftScrollview, true);
  GameUtility::SetObjectActive(m_messageScrollview, false);
  GameUtility::SetObjectActive(m_getAllRewardBtn, true);
}

// Same steps as for gifts, but only the delete button is set: the take-all button is hidden here,
// and its state is worked out again when the gifts are shown.
void MailUI::ShowMessageMailpage() {
  MailCache::MailArray list = MailsOf(MailType::notification);
  const bool anyRead =
      std::any_of(list.begin(), list.end(), [](const auto& mail) { return mail->isRead; });
  GameUtility::SetInteractable(m_deleteAllBtn.Get(), anyRead);
  const bool empty = list.empty();
  if (MailLoopScrollview* messages = m_messageScrollview.Get()) {
    messages->Init();
    messages->GenerateList(std::move(list), true);
  }
  GameUtility::SetObjectActive(m_noMail, empty);
  GameUtility::SetObjectActive(m_messageScrollview, true);
  GameUtility::SetObjectActive(m_giftScrollview, false);
  GameUtility::SetObjectActive(m_getAllRewardBtn, false);
}

void MailUI::OnOpenMail(const MailLoopScrollview::Mail& mail) {
  if (!mail)
    return;
  // Only messages are marked read on opening; a gift is opened without a ReadMail call from here.
  if (m_currentPage == MailSubPage::MessagePage) {
    if (GameDataModule* model = GameCore::GameData())
      model->ReadMail(mail->_id);
  }
  if (UIModule* pages = GameCore::UI())
    pages->OpenUI(UIPageType::MailInfoUI, mail, true, UIPauseMode::Hide);
}

// Changes no row itself. Rows and buttons are redrawn when OnReceivedMails leads back to a Show
// method.
void MailUI::OnTakeReward(const std::string& id) {
  if (GameDataModule* model = GameCore::GameData())
    model->TakeMailReward(id, false);
}

void MailUI::OnClickTakeAllRewards() {
  if (GameDataModule* model = GameCore::GameData())
    model->TakeAllMailRewards();
}

void MailUI::OnClickDeleteMails() {
  engine::Ref<MailUI> self(this);
  OptionsPopup::Open(
      "^text_delete_mails", "^text_delete_mails_hint", "", "",
      [self] {
        // Page and model are looked up when the popup runs this, not when it opens, as either may
        // be gone by then. The kind to delete is likewise the sub-page current at that moment.
        MailUI* page = self.Get();
        GameDataModule* model = GameCore::GameData();
        if (page == nullptr || model == nullptr)
          return;
        model->DeleteMails(page->m_currentPage == MailSubPage::GiftPage ? MailType::reward
                                                                        : MailType::notification);
      },
      nullptr, true);
}

void MailUI::OnScroll(ui::Vector2 position) {
  ui::Image* panel = _alphaPanel.Get();
  if (panel == nullptr)
    return;
  ui::RectTransform& rect = ui::RectOf(panel->GetGameObject());
  const ui::Vector2 size = rect.GetSizeDelta();
  // Height follows the scroll while the width is kept: 0.25 gives 20, 1 gives the full 80, and an
  // overscroll of 1.3 is clamped to 80 as well.
  rect.SetSizeDelta({size.x, std::clamp(position.y, 0.0f, 1.0f) * kFadeHeight});
}

}  // namespace game
