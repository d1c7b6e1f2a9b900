#pragma once

#include <any>
#include <cstdint>
#include <string>

#include "platform/engine/Ref.h"
#include "platform/ui/UiMath.h"
#include "src/framework/EventArgs.h"
#include "src/framework/ui/UIPageAnimator.h"
#include "src/social/MailLoopScrollview.h"

namespace ui {
class Button;
class ComponentRegistry;
class Image;
}  // namespace ui

namespace game {

class PageToggleGroup;
class StyledText;

// The mailbox (UIPageType::MailUI): gifts and messages on two sub-pages, drawn from the
// game-data model's cache and redrawn whenever the model announces a mail change, also while
// a mail's own page covers it. Every opening lists the gifts afresh.
class MailUI : public UIPageAnimator {
 public:
  enum class MailSubPage : int32_t { GiftPage = 0, MessagePage = 1 };
  static constexpr float kFadeHeight = 80.0f;

  MailUI();
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  engine::Ref<PageToggleGroup> m_pageToggle;
  engine::Ref<MailLoopScrollview> m_giftScrollview;
  engine::Ref<MailLoopScrollview> m_messageScrollview;
  engine::Ref<StyledText> m_noMail;
  engine::Ref<ui::Button> m_deleteAllBtn;
  engine::Ref<ui::Button> m_getAllRewardBtn;
  engine::Ref<ui::Image> _alphaPanel;

  MailSubPage CurrentPage() const { return m_currentPage; }
  void RefreshPage(MailSubPage page);

 protected:
  void OnInit() override;
  void OnOpen(const std::any& data) override;
  void OnResume() override;
  void OnClose() override;
  void OnDestroy() override;

 private:
  void SelectPage(MailSubPage page);
  void OnUpdateMails(const EventArgs& args);
  void ShowGiftMailpage();
  void ShowMessageMailpage();
  void OnOpenMail(const MailLoopScrollview::Mail& mail);
  void OnTakeReward(const std::string& id);
  void OnClickTakeAllRewards();
  void OnClickDeleteMails();
  void OnScroll(ui::Vector2 position);
  void Unsubscribe();

  MailSubPage m_currentPage = MailSubPage::GiftPage;
  bool m_subscribed = false;
};

}  // namespace game
