/*
 * Keeps the received mails grouped by type and carries read marks, reward claims and deletions to
 * the server. Those three change the local records only after a successful answer, and pages then
 * learn of it through an OnReceivedMails event. Claims and deletions share the m_mailRequests
 * counter, raised on sending and lowered on answering, which holds back a take-all or a delete
 * while one is outstanding. Claimed ids are also tracked one by one, so single claims of different
 * mails may overlap.
 */
#include "src/network/MailCache.h"

#include <algorithm>

#include "src/network/GameDataContext.h"
#include "src/network/GameDataHost.h"
#include "src/network/ItemData.h"

namespace game {

void MailCache::RequestMails(bool isBatch) {
  // The lists are emptied on sending, so the getters return empty arrays until the answer arrives,
  // and go on doing so if it fails.
  m_mails.clear();
  m_context.Network().RequestMails(
      m_context.Answer<MailsSchema>([this](auto mails, NetworkErrorMessage message) {
        OnRequestedMails(std::move(mails), message);
      }),
      isBatch);
}

void MailCache::OnRequestedMails(std::optional<MailsSchema> mails, NetworkErrorMessage message) {
  if (message != NetworkErrorMessage::Success || !mails) {
    m_context.Raise(EventType::OnReceivedMails, false);
    return;
  }
  for (MailSchema& mail : mails->mails) {
    // Copied first, because the record is moved into its shared pointer below.
    const MailType type = mail.type;
    std::vector<Mail>* list = ListOf(type);
    if (!list) {
      m_mails.emplace_back(type, std::vector<Mail>{});
      // Taken after emplace_back, which may move the lists; a pointer from ListOf must not be kept
      // across an insertion.
      list = &m_mails.back().second;
    }
    list->push_back(std::make_shared<MailSchema>(std::move(mail)));
  }
  m_context.Raise(EventType::OnReceivedMails, true);
}

std::vector<MailCache::Mail>* MailCache::ListOf(MailType type) {
  for (auto& [kind, list] : m_mails) {
    if (kind == type)
      return &list;
  }
  return nullptr;
}

const std::vector<MailCache::Mail>* MailCache::ListOf(MailType type) const {
  // The cast is sound because the other overload only searches and changes nothing.
  return const_cast<MailCache*>(this)->ListOf(type);
}

MailCache::MailArray MailCache::GetAllMails(MailType type) const {
  const std::vector<Mail>* list = ListOf(type);
  return list ? *list : m_zeroMail;
}

MailCache::MailArray MailCache::GetUnreadMails(MailType type) const {
  const std::vector<Mail>* list = ListOf(type);
  if (!list)
    return m_zeroMail;
  std::vector<Mail> unread;
  std::copy_if(list->begin(), list->end(), std::back_inserter(unread),
               [](const Mail& mail) { return !mail->isRead; });
  // The array is new but the records are shared: a mail marked read later stays in this array with
  // isRead set.
  return unread;
}

MailCache::Mail MailCache::FindMail(MailType type, const std::string& id) const {
  const std::vector<Mail>* list = ListOf(type);
  if (!list)
    return nullptr;
  auto it = std::find_if(list->begin(), list->end(), [&](const Mail& m) { return m->_id == id; });
  return it == list->end() ? nullptr : *it;
}

// Decides from the local records, so an unknown id or a mail of another type is refused. An unread
// reward mail with isTakeOut false gives false; once its reward is taken, the claim's answer has
// set isRead too.
bool MailCache::MaySendAsRead(const std::string& id) const {
  if (Mail notice = FindMail(MailType::notification, id); notice && !notice->isRead)
    return true;
  // A reward mail still holding its reward is never marked read.
  Mail reward = FindMail(MailType::reward, id);
  return reward && !reward->isRead && reward->isTakeOut;
}

void MailCache::ReadMails(const std::vector<std::string>& mailIds) {
  std::vector<std::string> toSend;
  std::copy_if(mailIds.begin(), mailIds.end(), std::back_inserter(toSend),
               [this](const std::string& id) { return MaySendAsRead(id); });
  if (toSend.empty())
    return;
  m_context.Network().RequestReadMails(
      std::move(toSend),
      m_context.Answer<ReadMailSchema>([this](auto read, NetworkErrorMessage message) {
        OnRequestedReadMails(std::move(read), message);
      }));
}

void MailCache::OnRequestedReadMails(std::optional<ReadMailSchema> read,
                                     NetworkErrorMessage message) {
  if (message != NetworkErrorMessage::Success || !read)
    return;
  // Only ids the server confirms are marked, not the ones that were asked for. The inner loop
  // stops at the first list holding the id.
  for (const std::string& id : read->ids) {
    for (auto& [kind, list] : m_mails) {
      auto it = std::find_if(list.begin(), list.end(), [&](const Mail& m) { return m->_id == id; });
      if (it != list.end()) {
        (*it)->isRead = true;
        break;
      }
    }
  }
  m_context.Raise(EventType::OnReceivedMails, EventArgs::Empty());
}

bool MailCache::IsClaiming(const std::string& mailId) const {
  return std::find(m_claimingIds.begin(), m_claimingIds.end(), mailId) != m_claimingIds.end();
}

// The row's get button and the mail's own page can both claim one mail before the answer:
// the second press sends nothing.
void MailCache::TakeMailReward(const std::string& mailId, bool showLoading) {
  if (IsClaiming(mailId))
    return;
  if (showLoading)
    m_context.Host().ShowLoading();
  TakeMailRewards(false, {mailId});
}

void MailCache::TakeAllMailRewards() {
  // Stricter than a single claim: one outstanding claim of any mail, or a delete, blocks it.
  if (IsRequestingMail())
    return;
  m_context.Host().ShowLoading();
  TakeMailRewards(true, {});
}

void MailCache::TakeMailRewards(bool isTakeAll, std::vector<std::string> mailIds) {
  // Holds the ids to mark as claiming, apart from the ids that are sent. A take-all sends an empty
  // list with its flag set, yet marks every reward mail not yet taken.
  std::vector<std::string> claimed = mailIds;
  if (isTakeAll) {
    for (const Mail& mail : GetAllMails(MailType::reward)) {
      if (!mail->isTakeOut)
        claimed.push_back(mail->_id);
    }
  }
  // Has to come before claimed is moved into the answer handler below.
  m_claimingIds.insert(m_claimingIds.end(), claimed.begin(), claimed.end());
  ++m_mailRequests;
  m_context.Network().RequestTakeMailRewards(
      isTakeAll, std::move(mailIds),
      m_context.Answer<MailRewardsSchema>(
          [this, claimed = std::move(claimed)](auto taken, NetworkErrorMessage message) {
            OnRequestedTakeMailRewards(std::move(taken), message, claimed);
          }));
}

void MailCache::OnRequestedTakeMailRewards(std::optional<MailRewardsSchema> taken,
                                           NetworkErrorMessage message,
                                           const std::vector<std::string>& claimed) {
  // The marks and the counter are released before the result is looked at, so a failed claim can
  // be tried again.
  for (const std::string& id : claimed) {
    auto it = std::find(m_claimingIds.begin(), m_claimingIds.end(), id);
    if (it != m_claimingIds.end())
      m_claimingIds.erase(it);
  }
  --m_mailRequests;
  if (message == NetworkErrorMessage::Success && taken) {
    for (const std::string& id : taken->takeoutIds) {
      if (Mail mail = FindMail(MailType::reward, id)) {
        mail->isTakeOut = true;
        mail->isRead = true;
      }
    }
    PlayRewardFlights(*taken);
    m_context.Raise(EventType::OnReceivedMails, EventArgs::Empty());
  }
  m_context.Host().CloseLoadingNow();
}

void MailCache::PlayRewardFlights(const MailRewardsSchema& taken) {
  const auto& items = taken.exchangedItems;
  for (size_t j = 0; j < items.size(); ++j) {
    std::function<void()> onReached;
    // The new balances appear when the last icon lands.
    if (j + 1 == items.size()) {
      // The changes are copied into the callback, since the answer they come from is gone when the
      // animation ends. With three items only the one at j = 2 carries it; the first two get an
      // empty function.
      onReached = m_context.Guard(
          [this, changes = taken.changeItems] { m_items.UpdateItemAmount(changes); });
    }
    m_context.Host().PlayItemRewardAnimation(items[j].id, std::move(onReached));
  }
}

void MailCache::DeleteMails(MailType type) {
  if (IsRequestingMail())
    return;
  ++m_mailRequests;
  // One field is enough: the check above lets no second delete start before this one is answered.
  m_deletingMailType = type;
  m_context.Network().RequestDeleteMails(type, m_context.Guard([this](NetworkErrorMessage message) {
    OnRequestedDeleteMails(message);
  }));
}

void MailCache::OnRequestedDeleteMails(NetworkErrorMessage message) {
  --m_mailRequests;
  if (message != NetworkErrorMessage::Success)
    return;
  // Works on the isRead marks as they stand when the answer arrives. Pages holding copies of the
  // array keep their records.
  if (std::vector<Mail>* list = ListOf(m_deletingMailType))
    std::erase_if(*list, [](const Mail& mail) { return mail->isRead; });
  m_context.Raise(EventType::OnReceivedMails, EventArgs::Empty());
}

}  // namespace game
