/*
 * Draws one mailbox row and supplies the time, sender and badge drawing that the single-mail page
 * uses too. A refresh colours the background by read state, fills time, title and sender, then
 * shows or hides the reward area. Badges are kept and reused from mail to mail. Portraits arrive
 * through a callback, so a shared request counter sorts out those asked for an earlier mail. A
 * claim changes the row's look first and then reports the mail's id through OnTakeReward.
 */
#include "src/social/MailLoopItem.h"

#include <cstdio>
#include <utility>

#include "platform/engine/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "src/framework/Extension.h"
#include "src/framework/GameCore.h"
#include "src/framework/GameTime.h"
#include "src/framework/GameUtility.h"
#include "src/framework/SpriteLoader.h"
#include "src/framework/StyledText.h"
#include "src/slot/RewardItem.h"

namespace game {

void MailLoopItem::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  registry.Declare<MailLoopItem>("MailLoopItem")
      .Reference("m_itemButton", &MailLoopItem::m_itemButton)
      .Reference("m_background", &MailLoopItem::m_background)
      .Reference("m_portrait", &MailLoopItem::m_portrait)
      .Reference("m_fromWho", &MailLoopItem::m_fromWho)
      .Reference("m_mailTitle", &MailLoopItem::m_mailTitle)
      .Reference("m_mailTime", &MailLoopItem::m_mailTime)
      .Reference("m_bottomArea", &MailLoopItem::m_bottomArea)
      .Reference("m_itemTemplate", &MailLoopItem::m_itemTemplate)
      .TemplateField("m_itemPrefab", &MailLoopItem::m_itemPrefab)
      .Reference("m_gotObjectGroup", &MailLoopItem::m_gotObjectGroup)
      .Reference("m_getButton", &MailLoopItem::m_getButton)
      .Reference("m_buttonText", &MailLoopItem::m_buttonText);
}

std::string MailLoopItem::MailTime(int64_t createdAtMs) {
  // The division drops the milliseconds without rounding: 1999 becomes second 1.
  const GameTime::DateTime t = GameTime::UnixTimeStampToDateTime(createdAtMs / 1000);
  // A date with a four-digit year takes 19 characters and the closing zero; snprintf cuts anything
  // longer to the buffer.
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return text;
}

void MailLoopItem::ShowSender(const MailSchema& mail, ui::TextLabel* name, ui::Image* portrait,
                              engine::Component& owner, const std::shared_ptr<uint64_t>& request) {
  // The number is taken before any return, so a mail without a sender also outdates a picture
  // still loading. If mail A takes 1 and mail B then takes 2, A's picture arrives with 1 against a
  // counter of 2 and is dropped.
  const uint64_t mine = ++*request;
  if (!mail.sender) {
    if (name != nullptr)
      name->SetText("");
    if (portrait != nullptr)
      portrait->SetSprite(nullptr);
    return;
  }
  Extension::SetKey(name, mail.sender->name);
  SpriteLoader* sprites = GameCore::SpriteLoader();
  if (portrait == nullptr || sprites == nullptr)
    return;
  // Cleared before loading, so the previous sender's picture does not stay beside the new name
  // while the new one is on its way.
  portrait->SetSprite(nullptr);
  // A "pop" text is a built-in portrait; any other is the social picture of the sender's id,
  // whatever the text says.
  std::string picture;
  // Searching backwards from position 0 can match only at the start: "pop_3" is a built-in
  // portrait, "my_pop" is not.
  if (mail.sender->icon.rfind("pop", 0) == 0)
    picture = mail.sender->icon;
  else if (mail.sender->facebookId > 0)
    picture = std::to_string(mail.sender->facebookId);
  engine::Ref<ui::Image> target(portrait);
  sprites->LoadPortrait(
      picture,
      SpriteCallBack(owner, [target, request, mine](std::shared_ptr<const render::Sprite> s) {
        if (*request == mine)
          GameUtility::SetImage(target.Get(), std::move(s));
      }));
}

void MailLoopItem::FillBadges(std::vector<engine::Ref<RewardItem>>& badges,
                              const engine::Prefab& prefab, const MailSchema& mail) {
  const size_t count = mail.exchangedItems.size();
  // New badges go under the parent of the first one. With an empty list or a lost first badge
  // there is no parent and the list cannot grow.
  RewardItem* first = badges.empty() ? nullptr : badges.front().Get();
  engine::GameObject* parent = first != nullptr ? first->GetGameObject().GetParent() : nullptr;
  // The list only grows. One badge and three items make two more; a following mail with one item
  // keeps all three badges and hides the last two.
  while (badges.size() < count) {
    if (parent == nullptr || !prefab.IsValid()) {
      engine::Log::Error("MailLoopItem: no badge template; a mail's items are not all shown");
      // Leaving the loop still lets the badges that exist be filled below, so a mail shows as many
      // items as it can.
      break;
    }
    engine::GameObject& made = engine::Instantiate(prefab, *parent);
    badges.emplace_back(made.GetComponent<RewardItem>());
  }
  for (size_t i = 0; i < badges.size(); ++i) {
    RewardItem* badge = badges[i].Get();
    // A badge may be gone, or the made object may have had no RewardItem; its item is then skipped
    // and the others keep their places.
    if (badge == nullptr)
      continue;
    if (i < count) {
      const ItemSchema& item = mail.exchangedItems[i];
      badge->SetupItem(item.icon, Extension::ToKMB(item.amount), true, mail.isTakeOut);
    }
    badge->GetGameObject().SetActive(i < count);
  }
}

void MailLoopItem::OnInit() {
  LoopItemBase::OnInit();
  if (ui::Button* get = m_getButton.Get())
    get->onClick.Add(this, [this] { OnCollectReward(); });
  // The template is the first badge, and FillBadges finds the parent for the others through it.
  m_rewardList.clear();
  m_rewardList.push_back(m_itemTemplate);
}

void MailLoopItem::OnRefreshItem() {
  if (!m_data)
    return;
  const MailSchema& mail = *m_data;
  if (ui::Image* background = m_background.Get())
    background->SetColor(mail.isRead ? GameUtility::GameColor::MailRead
                                     : GameUtility::GameColor::White);
  if (ui::TextLabel* time = m_mailTime.Get())
    time->SetText(MailTime(mail.createdAt));
  Extension::SetKey(m_mailTitle.Get(), mail.title);
  ShowSender(mail, m_fromWho.Get(), m_portrait.Get(), *this, m_portraitRequest);
  SetRewardArea(mail.type == MailType::reward);
}

// Needs a row with data, because the record is read without a check when there is a reward;
// OnRefreshItem has tested it before calling.
void MailLoopItem::SetRewardArea(bool hasReward) {
  ui::RectTransform* area = m_bottomArea.Get();
  if (!hasReward) {
    // Hiding the area is enough for a mail without a reward: the badges, button and mark inside
    // are set again when the row next shows a reward mail.
    GameUtility::SetObjectActive(area, false);
    return;
  }
  GameUtility::SetObjectActive(area, true);
  const MailSchema& mail = *m_data;
  FillBadges(m_rewardList, m_itemPrefab, mail);
  Extension::SetKey(m_buttonText.Get(), mail.isTakeOut ? "^text_got" : "^text_get");
  GameUtility::SetObjectActive(m_getButton, !mail.isTakeOut);
  GameUtility::SetObjectActive(m_gotObjectGroup, mail.isTakeOut);
}

// The claimed look shows at once, before any answer; a failed claim shows the get button
// again at the next redraw.
void MailLoopItem::OnCollectReward() {
  if (ui::Image* background = m_background.Get())
    background->SetColor(GameUtility::GameColor::MailRead);
  GameUtility::SetObjectActive(m_getButton, false);
  GameUtility::SetObjectActive(m_gotObjectGroup, true);
  // Only the id is passed on. The record's isTakeOut is not changed here, so a redraw follows
  // whatever the record says by then.
  if (OnTakeReward && m_data)
    OnTakeReward(m_data->_id);
}

}  // namespace game
