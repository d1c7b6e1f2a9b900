/*
 * Shows a single mail on its own page and lets the player claim its reward. Opening takes the
 * record out of the untyped argument, remembers its id and fills time, sender and body. It then
 * either hides the reward parts or fills the badges and picks the claim or claimed look. Time,
 * sender and badges are drawn by the same MailLoopItem functions as the mailbox rows, so a change
 * there shows in both places.
 */
#include "src/social/MailInfoUI.h"

#include <utility>

#include "platform/ui/Button.h"
#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "src/framework/AudioModule.h"
#include "src/framework/CompositeFormat.h"
#include "src/framework/Enums.h"
#include "src/framework/Extension.h"
#include "src/framework/FormatArg.h"
#include "src/framework/GameCore.h"
#include "src/framework/GameUtility.h"
#include "src/framework/StyledText.h"
#include "src/framework/ui/PageDeclaration.h"
#include "src/network/GameDataModule.h"
#include "src/slot/RewardItem.h"
#include "src/social/MailLoopItem.h"

namespace game {

MailInfoUI::MailInfoUI()
    : UIPageAnimator(UIPageType::MailInfoUI, UICloseMode::Hide, UIPauseMode::Hide) {}

void MailInfoUI::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  auto declaration = registry.Declare<MailInfoUI>("MailInfoUI");
  PageDeclaration::Settings(declaration);
  declaration.Reference("m_closeBtn", &MailInfoUI::m_closeBtn)
      .Reference("m_senderIcon", &MailInfoUI::m_senderIcon)
      .Reference("m_fromWho", &MailInfoUI::m_fromWho)
      .Reference("m_info", &MailInfoUI::m_info)
      .Reference("m_mailTime", &MailInfoUI::m_mailTime)
      .Reference("m_rewardArea", &MailInfoUI::m_rewardArea)
      .Reference("m_rewardTemplate", &MailInfoUI::m_rewardTemplate)
      .TemplateField("m_rewardPrefab", &MailInfoUI::m_rewardPrefab)
      .Reference("m_claimBtn", &MailInfoUI::m_claimBtn)
      .Reference("m_claimText", &MailInfoUI::m_claimText)
      .Reference("m_bottomGroup", &MailInfoUI::m_bottomGroup)
      .Reference("m_gotObjectGroup", &MailInfoUI::m_gotObjectGroup);
}

std::string MailInfoUI::BodyText(const MailSchema& mail) {
  if (!mail.context.starts_with("^"))
    return mail.context;
  std::vector<FormatArg> values(mail.metadatas.begin(), mail.metadatas.end());
  return CompositeFormat::Format(Extension::Translate(mail.context), values);
}

void MailInfoUI::OnInit() {
  UIPageAnimator::OnInit();
  // The list starts with the template badge alone. FillBadges takes the parent for further badges
  // from the first element, so the template has to stay in front; clearing first keeps a repeated
  // init from listing it twice.
  m_rewardList.clear();
  m_rewardList.push_back(m_rewardTemplate);
  // The click handlers hold a reference and resolve it at the click, so they do nothing once the
  // page is gone.
  engine::Ref<MailInfoUI> self(this);
  if (ui::Button* close = m_closeBtn.Get()) {
    close->onClick.Add(*this, [self] {
      if (MailInfoUI* page = self.Get()) {
        if (AudioModule* audio = GameCore::Audio())
          audio->PlaySFX(Enums::AudioClip::ButtonClick);
        page->CloseUI();
      }
    });
  }
  if (ui::Button* claim = m_claimBtn.Get()) {
    claim->onClick.Add(*this, [self] {
      if (MailInfoUI* page = self.Get())
        page->OnCollectReward();
    });
  }
}

void MailInfoUI::OnOpen(const std::any& data) {
  UIPageAnimator::OnOpen(data);
  // The pointer form of any_cast gives null for an empty or differently typed argument instead of
  // throwing. The type must match exactly: a plain MailSchema or a pointer to a const one is
  // refused too, and the page closes.
  const auto* held = std::any_cast<std::shared_ptr<MailSchema>>(&data);
  if (held == nullptr || *held == nullptr) {
    CloseUI();
    return;
  }
  const MailSchema& mail = **held;
  // The id is copied, so a later claim does not need the record to be kept.
  m_mailId = mail._id;
  if (ui::TextLabel* time = m_mailTime.Get())
    time->SetText(MailLoopItem::MailTime(mail.createdAt));
  MailLoopItem::ShowSender(mail, m_fromWho.Get(), m_senderIcon.Get(), *this, m_portraitRequest);
  if (ui::TextLabel* body = m_info.Get())
    body->SetText(BodyText(mail));
  // The badges are left as they are here, since the area that holds them is hidden. A later
  // opening with a reward mail switches these parts on again below, which is why each one is set
  // explicitly there.
  if (mail.type != MailType::reward) {
    GameUtility::SetObjectActive(m_rewardArea, false);
    GameUtility::SetObjectActive(m_claimBtn, false);
    GameUtility::SetObjectActive(m_bottomGroup, false);
    return;
  }
  MailLoopItem::FillBadges(m_rewardList, m_rewardPrefab, mail);
  Extension::SetKey(m_claimText.Get(), mail.isTakeOut ? "^text_got" : "^text_get");
  GameUtility::SetObjectActive(m_bottomGroup, true);
  // The claim button and the claimed mark are opposites: exactly one of them is asked to show for
  // a reward mail.
  GameUtility::SetObjectActive(m_claimBtn, !mail.isTakeOut);
  GameUtility::SetObjectActive(m_gotObjectGroup, mail.isTakeOut);
  GameUtility::SetObjectActive(m_rewardArea, true);
}

// The page closes at once; the mailbox below redraws when the answer arrives.
void MailInfoUI::OnCollectReward() {
  if (GameDataModule* model = GameCore::GameData())
    model->TakeMailReward(m_mailId, true);
  CloseUI();
}

}  // namespace game
